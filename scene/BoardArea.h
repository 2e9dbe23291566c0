#pragma once

#include "scene/MainScene.h"

namespace hx {

class BlockBuffer;
class Board;
class Camera;
class GameObject;
class Scene;

// The builders of the scene's middle: the camera, the board with its
// templates, tuning and sounds, and the preview row above it. They are called
// in this order, before the screen around the board is built.

// The main camera, made the scene's.
Camera& BuildCamera(Scene& s);

// The board of `options`' size with its cell parent, templates, colours and
// sounds. The board is the scene's first object after the camera, so that
// its creation step runs before the others look for it.
Board& BuildBoard(Scene& s, const SceneOptions& options);

// The preview row above the board and the tray under it; the board drops
// its blocks.
struct PreviewRow {
    BlockBuffer* buffer = nullptr;
    GameObject* root = nullptr;   // the row's object; the waiting blocks are its children
    GameObject* slots = nullptr;  // where the blocks wait
    GameObject* tray = nullptr;
};
PreviewRow BuildPreviewRow(Scene& s, Board& board);

}  // namespace hx
