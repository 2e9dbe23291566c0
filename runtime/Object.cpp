/*
 * Computes world transforms on demand by walking up the parent chain, keeps parent and child links
 * in step, and hands components over to their object. Nothing is cached, so a changed local value
 * shows in the next read. Position and TransformPoint call each other one level higher each time
 * until an object without a parent ends the walk.
 */
#include "runtime/Object.h"

#include "runtime/Scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace hx {

Scene& Component::scene() const {
    return owner_->scene();
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_) {
        if (!o->active_) return false;
    }
    return true;
}

Vec3 GameObject::LossyScale() const {
    if (parent_ == nullptr) return localScale;
    Vec3 p = parent_->LossyScale();
    return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

float GameObject::WorldRotationZ() const {
    return parent_ == nullptr ? localEuler.z : parent_->WorldRotationZ() + localEuler.z;
}

Vec3 GameObject::Position() const {
    return parent_ == nullptr ? localPosition : parent_->TransformPoint(localPosition);
}

// Scales, rotates, then moves. With the object at (10, 0), turned 90 degrees and scaled by 2,
// local (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
Vec3 GameObject::TransformPoint(const Vec3& local) const {
    Vec3 s = LossyScale();
    float rad = WorldRotationZ() * 0.017453292f;
    float c = std::cos(rad);
    float sn = std::sin(rad);
    float x = local.x * s.x;
    float y = local.y * s.y;
    Vec3 origin = Position();
    return {origin.x + x * c - y * sn, origin.y + x * sn + y * c, origin.z + local.z * s.z};
}

Vec3 GameObject::InverseTransformPoint(const Vec3& world) const {
    Vec3 s = LossyScale();
    float rad = -WorldRotationZ() * 0.017453292f;
    float c = std::cos(rad);
    float sn = std::sin(rad);
    Vec3 d = world - Position();
    float x = d.x * c - d.y * sn;
    float y = d.x * sn + d.y * c;
    // An axis scaled to zero has no inverse; it gives 0 instead of dividing.
    auto div = [](float v, float k) { return k != 0.0f ? v / k : 0.0f; };
    return {div(x, s.x), div(y, s.y), div(d.z, s.z)};
}

void GameObject::SetPosition(const Vec3& world) {
    localPosition = parent_ == nullptr ? world : parent_->InverseTransformPoint(world);
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    assert(parent != this && "an object cannot be its own parent");
    if (parent == parent_) return;
    // Read before the links change, because both depend on the old parent.
    Vec3 world = Position();
    Vec3 scale = LossyScale();
    if (parent_ != nullptr) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(world);
        Vec3 ps = parent_ != nullptr ? parent_->LossyScale() : Vec3::One();
        auto div = [](float v, float k) { return k != 0.0f ? v / k : v; };
        localScale = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    }
}

GameObject* GameObject::FindChild(const std::string& childName) const {
    for (auto* c : children_) {
        if (c->name == childName) return c;
        // A match deep under an earlier child wins over a later direct child.
        if (auto* deeper = c->FindChild(childName)) return deeper;
    }
    return nullptr;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // An object already awake has its new component woken through the scene; owner_ must be set by
    // then, as scene() reads it.
    if (awoken_) scene_->AwakeComponentLate(raw);
}

}  // namespace hx
