#include "view/BlockGo.h"

#include "runtime/Scene.h"

namespace hx {

void BlockGo::Start() {
    if (singlePartsRender.size() <= 5) return;
    static const int kOrders[6] = {11, 10, 9, 8, 9, 10};
    for (std::size_t i = 0; i < 6; ++i) {
        if (singlePartsRender[i] != nullptr) singlePartsRender[i]->sorting.order = kOrders[i];
    }
}

void BlockGo::PlayFX(int /*blkval*/, Color32 c) {
    Scene& s = scene();
    const int n = static_cast<int>(singleParts.size());
    const float topY = gameObject().Position().y + 40.0f;
    for (int i = 0; i < n; ++i) {
        GameObject* piece = singleParts[static_cast<std::size_t>(i)];
        if (piece == nullptr) continue;
        if (i % 2 == 0) {
            if (auto* sr = piece->GetComponent<SpriteRenderer>()) sr->color = Color::From(c);
            if (static_cast<std::size_t>(i) < singlePartsRender.size() &&
                singlePartsRender[static_cast<std::size_t>(i)]) {
                singlePartsRender[static_cast<std::size_t>(i)]->startColor = Color::From(c);
                singlePartsRender[static_cast<std::size_t>(i)]->endColor = Color::From(c);
            }
        }
        TweenDesc rise;
        rise.kind = TweenKind::MoveTo;
        rise.target = {0.0f, topY, 0.0f};
        rise.axes = kAxisY;
        rise.time = 2.5f;
        rise.delay = static_cast<float>(s.EffectsRandom().Range(0, n)) * 0.06f;
        rise.ease = Ease::Linear;
        rise.callbackTarget = gameObject().Id();
        rise.onComplete = [this, i] { OnLeaveScreen(i); };
        s.Tweens().Start(*piece, std::move(rise));

        TweenDesc spin;
        spin.kind = TweenKind::RotateTo;
        spin.target = {0.0f, 0.0f, 1440.0f};
        spin.local = true;
        spin.time = 3.0f;
        spin.ease = Ease::Linear;
        spin.callbackTarget = gameObject().Id();
        spin.onComplete = [this] { OnRotateEnd(); };
        s.Tweens().Start(*piece, std::move(spin));
    }
}

void BlockGo::OnLeaveScreen(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= singleParts.size()) return;
    GameObject*& piece = singleParts[static_cast<std::size_t>(i)];
    if (piece == nullptr) return;
    scene().Destroy(piece);
    piece = nullptr;
    if (static_cast<std::size_t>(i) < singlePartsRender.size())
        singlePartsRender[static_cast<std::size_t>(i)] = nullptr;
    // The spin's completion never comes for a destroyed piece: the emptied
    // effect object goes with its last piece.
    for (auto* p : singleParts) {
        if (p != nullptr) return;
    }
    scene().Destroy(&gameObject());
}

void BlockGo::OnRotateEnd() {
    scene().Destroy(&gameObject());
}

}  // namespace hx
