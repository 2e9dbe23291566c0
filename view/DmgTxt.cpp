#include "view/DmgTxt.h"

#include "runtime/Log.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

namespace hx {

void DmgTxt::SpawnDNSPrefab(const std::string& txt) {
    Log::Info(txt);
    Scene& s = scene();
    GameObject* at = spawnTrans != nullptr ? spawnTrans : &gameObject();
    GameObject& obj = s.CreateObject("DmgTxt", &gameObject());
    // Successive texts fan out a little so a burst stays readable.
    float jitter = static_cast<float>(spawned_ % 3 - 1) * 0.35f;
    obj.SetPosition(at->Position() + Vec3{jitter, 0.0f, 0.0f});
    auto& t = obj.AddComponent<TextRenderer>();
    t.text = txt;
    t.height = 0.6f;
    t.color = {1.0f, 0.85f, 0.25f, 1.0f};
    t.outline = {0.35f, 0.12f, 0.0f, 1.0f};
    t.sorting = {5, 50};
    ++spawned_;

    TweenDesc rise;
    rise.kind = TweenKind::MoveTo;
    rise.target = obj.Position() + Vec3{0.0f, riseDistance, 0.0f};
    rise.time = lifeSeconds;
    rise.ease = Ease::OutQuad;
    TextRenderer* text = &t;
    GameObject* self = &obj;
    rise.onUpdate = [text](float e) { text->color.a = e < 0.6f ? 1.0f : 1.0f - (e - 0.6f) / 0.4f; };
    rise.onComplete = [&s, self] { s.Destroy(self); };
    s.Tweens().Start(obj, std::move(rise));
}

}  // namespace hx
