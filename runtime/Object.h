#pragma once

#include "runtime/Math.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace hx {

class Scene;
class GameObject;
class Collider2D;

// A checked reference to a scene object: slot index plus generation. A handle
// to a destroyed object never resolves again, even when its slot is reused.
struct ObjectId {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t gen = 0;
    bool Valid() const { return index != UINT32_MAX; }
    bool operator==(const ObjectId&) const = default;
};

// Base of every component. The scene calls, in this order: Awake when the
// object is created (or copied from a template), Start before the first frame
// step after that, Update once per frame while the object is active, and
// OnDestroy at the end of the frame in which the object was destroyed.
class Component {
  public:
    // What a front end draws of a component, if anything: the drawable
    // components say so themselves, so that code going through every
    // component each frame finds them without a dynamic_cast.
    enum class Draws : std::uint8_t { Nothing, Sprite, Text, Image, Particles, Line, Trail };

    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Scene& scene() const;
    Draws draws() const { return draws_; }

    bool enabled = true;

    virtual void Awake() {}
    virtual void Start() {}
    // The base does nothing, and tells the scene so: a component that keeps
    // it is left out of later frames' walks.
    virtual void Update(float /*dt*/) { updates_ = false; }
    virtual void OnDestroy() {}
    // Another collider stopped overlapping a trigger of this object (or this
    // object's trigger stopped overlapping it).
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    // Named event raised by an animation of this object.
    virtual void OnAnimationEvent(const std::string& /*name*/) {}

  protected:
    explicit Component(Draws draws) : draws_(draws) {}
    // A component that holds state only, whose class keeps Start and Update
    // empty (and final): it waits for no Start and takes no part in frames.
    struct StateOnly {};
    Component(Draws draws, StateOnly) : draws_(draws), stepped_(false) {}

  private:
    friend class Scene;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    Draws draws_ = Draws::Nothing;
    bool awoken_ = false;
    bool started_ = false;
    bool stepped_ = true;     // false: StateOnly
    bool updates_ = true;     // until the base Update has run
    std::uint64_t woke_ = 0;  // the scene's count of awoken components when it woke
    bool freed_ = false;      // its object was freed; the scene's lists still name it
};

// A node of the scene: name, tag, active flag, transform, components and
// children. Objects are owned by the scene; keep an ObjectId (or clear the
// pointer on destruction) to refer to one across frames.
class GameObject {
  public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    ObjectId Id() const { return id_; }
    Scene& scene() const { return *scene_; }

    std::string name;
    std::string tag;

    // Local transform: position, Euler angles in degrees, scale.
    Vec3 localPosition;
    Vec3 localEuler;
    Vec3 localScale = Vec3::One();

    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active) { active_ = active; }
    bool IsDestroyed() const { return destroyed_; }

    // World transform. Rotation only about z takes part in the hierarchy; the
    // x and y angles only affect how a sprite is drawn.
    Vec3 Position() const;
    void SetPosition(const Vec3& world);
    Vec3 LossyScale() const;
    float WorldRotationZ() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;

    GameObject* Parent() const { return parent_; }
    const std::vector<GameObject*>& Children() const { return children_; }
    // Re-parents; keepWorld keeps the world position (and scale) unchanged.
    void SetParent(GameObject* parent, bool keepWorld = true);
    // Direct or deeper child by name, depth first; nullptr when none.
    GameObject* FindChild(const std::string& childName) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : children_) {
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  private:
    friend class Scene;
    GameObject(Scene& scene, ObjectId id, std::string n)
        : name(std::move(n)), scene_(&scene), id_(id) {}
    void AttachComponent(std::unique_ptr<Component> c);

    Scene* scene_;
    ObjectId id_;
    bool active_ = true;
    bool destroyed_ = false;
    bool awoken_ = false;
    std::size_t orderIndex_ = 0;  // its place in the scene's creation order
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace hx
