/*
 * Measures the frame rate in real time and writes it to a label of its own. Awake makes the label,
 * Start opens the first measuring window, and Update counts frames, closes the window once it is
 * long enough and places the label again each frame.
 */
#include "view/ShowFPS.h"

#include "runtime/Camera.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"
#include "runtime/TextOut.h"

namespace hx {

void ShowFPS::Awake() {
    scene().SetTargetFrameRate(100);
    GameObject& o = scene().CreateObject("FPS", &gameObject());
    label_ = &o.AddComponent<TextRenderer>();
    label_->height = 0.35f;
    label_->color = {1.0f, 1.0f, 0.6f, 1.0f};
    label_->outline = {0.0f, 0.0f, 0.0f, 1.0f};
    label_->sorting = {9, 0};
}

void ShowFPS::Start() {
    m_LastUpdateShowTime = static_cast<float>(scene().RealTime());
}

std::string ShowFPS::Label() const {
    TextOut s;
    s.SetPrecision(7);
    s << "FPS: " << m_FPS;
    return s.Take();
}

void ShowFPS::Update(float) {
    scene().KeepAwake();  // counts every frame
    ++m_FrameUpdate;
    const float now = static_cast<float>(scene().RealTime());
    if (now - m_LastUpdateShowTime >= m_UpdateShowDeltaTime) {
        // An average over the window: 2 frames in 0.02 seconds give 100.
        m_FPS = static_cast<float>(m_FrameUpdate) / (now - m_LastUpdateShowTime);
        m_FrameUpdate = 0;
        m_LastUpdateShowTime = now;
    }
    // The label sits in the 100 x 100 pixel box at the top centre.
    if (Camera* cam = scene().MainCamera()) {
        Vec2 px = scene().ScreenSize();
        Vec2 centre{static_cast<float>(static_cast<int>(px.x / 2.0f)) + 50.0f, px.y - 50.0f};
        Vec3 w = cam->ScreenToWorld(centre);
        label_->gameObject().SetPosition({w.x, w.y, 0.0f});
        // Turns 40 pixels into world units: 10 units over 800 pixels give 0.5. A zero screen
        // height is replaced by 1 to avoid dividing by it.
        label_->height = cam->VisibleHeight() * 40.0f / (px.y > 0.0f ? px.y : 1.0f);
    }
    label_->text = Label();
}

}  // namespace hx
