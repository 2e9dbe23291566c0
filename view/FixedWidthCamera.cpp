/*
 * Derives the camera's size from the screen's proportions: with the defaults, 1080 x 1920 pixels
 * give 1920 / 200 = 9.6.
 */
#include "view/FixedWidthCamera.h"

#include "runtime/Camera.h"
#include "runtime/Scene.h"

namespace hx {

void FixedWidthCamera::UpdateCameraSize() {
    cam = gameObject().GetComponent<Camera>();
    Vec2 px = scene().ScreenSize();
    ratio = px.x > 0.0f ? px.y / px.x : 0.0f;
    screenHeight = screenWidth * ratio;
    size = fX != 0.0f ? screenHeight / fX : 0.0f;
    if (cam != nullptr) cam->orthographicSize = size;
}

}  // namespace hx
