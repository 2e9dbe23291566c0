/*
 * Creates the camera, the board and the preview row as scene objects and fills in their
 * components' public fields by hand. The board gets its templates first, because the row copies
 * its block and sound templates from there instead of asking for its own. Once both exist they are
 * linked in both directions, the board to its buffer and the buffer to its board.
 */
#include "scene/BoardArea.h"

#include "board/BlockBuffer.h"
#include "board/Board.h"
#include "runtime/Camera.h"
#include "scene/Palette.h"
#include "scene/SceneKit.h"
#include "scene/Templates.h"
#include "view/FixedWidthCamera.h"

#include <cassert>

namespace hx {

using namespace kit;

namespace {

// Each single clip is looked up by the name of the field it fills. The two lists number their
// clips from 0, and blockGos builds on the name blockGo, which also exists without a number.
void WireBoardSounds(Board& board) {
    board.blockAppear = Clip("blockAppear");
    board.blockClick = Clip("blockClick");
    board.blockMove = Clip("blockMove");
    board.blockValUp = Clip("blockValUp");
    board.blockDel = Clip("blockDel");
    board.gridTouch = Clip("gridTouch");
    board.dlgAppear = Clip("dlgAppear");
    board.dlgDisappear = Clip("dlgDisappear");
    board.btnGameOverGirl = Clip("btnGameOverGirl");
    board.pathDeny = Clip("pathDeny");
    board.pathCango = Clip("pathCango");
    board.blockGo = Clip("blockGo");
    board.enegyUp = Clip("enegyUp");
    board.progressGo = Clip("progressGo");
    board.addStar = Clip("addStar");
    board.badgeExchgBtnSndIn = Clip("badgeExchgBtnSndIn");
    board.badgeExchgBtnSndOut = Clip("badgeExchgBtnSndOut");
    board.electricArc = Clip("electricArc");
    board.sndFocusOnGrid = Clip("sndFocusOnGrid");
    board.blockCombo = {Clip("blockCombo0"), Clip("blockCombo1"), Clip("blockCombo2"),
                        Clip("blockCombo3"), Clip("blockCombo4"), Clip("blockCombo5")};
    board.blockGos = {Clip("blockGo0"), Clip("blockGo1"), Clip("blockGo2")};
}

}  // namespace

Camera& BuildCamera(Scene& s) {
    GameObject& camObj = s.CreateObject("Main Camera");
    // Ten units off the z = 0 plane on which the board's cells and the preview row are placed.
    camObj.localPosition = {0.0f, 0.0f, -10.0f};
    auto& cam = camObj.AddComponent<Camera>();
    cam.backgroundColor = Color::From(palette::kSky[0]);
    camObj.AddComponent<FixedWidthCamera>();
    s.SetMainCamera(&cam);
    return cam;
}

Board& BuildBoard(Scene& s, const SceneOptions& options) {
    GameObject& boardObj = s.CreateObject("Board");
    auto& board = boardObj.AddComponent<Board>();
    // Set only after AddComponent has returned, so nothing that runs inside that call can count on
    // these values.
    board.hNum = options.hNum;
    board.vNum = options.vNum;
    board.gridSpace = 0.25f;
    // Without a value in the options the board keeps its own default.
    if (options.startBlockNum) board.startBlockNum = *options.startBlockNum;
    board.nameOfSaveData = "HexriseSave";
    board.blockColors = palette::BlockColors();
    board.skyColors = palette::SkyColors();
    board.gridPreb = templates::Cell();
    board.blockPreb = templates::Block();
    board.SoundPlayer = templates::Sound();
    board.preBlockGo = templates::BlockGo();
    board.numSprites = GetArt().numbers;

    GameObject& grids = Child(s, &boardObj, "GridsTrans", {0.0f, -1.55f, 0.0f});
    board.GridsTrans = &grids;
    WireBoardSounds(board);
    return board;
}

PreviewRow BuildPreviewRow(Scene& s, Board& board) {
    // Checked only where asserts are compiled in; with NDEBUG, a row built too early would copy
    // empty templates.
    assert(board.blockPreb && board.SoundPlayer &&
           "the preview row takes the board's templates: build the board first");
    GameObject& bufObj = Child(s, nullptr, "BlockBuffer", {0.0f, 8.25f, 0.0f});
    // Children inherit this scale, so the waiting blocks show at 72 percent of their own size.
    bufObj.localScale = {0.72f, 0.72f, 1.0f};
    GameObject& prePos = Child(s, &bufObj, "PrePos", {0.0f, 8.25f, 0.0f});
    auto& buffer = bufObj.AddComponent<BlockBuffer>();
    buffer.prePosTrans = &prePos;
    buffer.blockPreb = board.blockPreb;
    buffer.SoundPlayer = board.SoundPlayer;
    buffer.preBlockGridsNum = {3, 4, 5};
    buffer.blockAppear = Clip("blockAppear");
    buffer.blockFly = Clip("blockFly");
    buffer.blockMove = Clip("blockMove");
    buffer.blockOnGrid = Clip("blockOnGrid");
    board.preBlockBuffer = &buffer;
    buffer.board = &board;
    // Has no parent, so the row's 0.72 scale does not reach it; its own uneven scale flattens the
    // panel into a wide strip.
    GameObject& tray = Child(s, nullptr, "PreviewTray", {0.0f, 8.25f, 0.0f});
    AddSprite(tray, GetArt().panel, {kBoard, -4}, Color::From(palette::kTray));
    tray.localScale = {1.55f, 0.2f, 1.0f};
    // Bare pointers to objects made in the scene: the result owns none of them.
    return {&buffer, &bufObj, &prePos, &tray};
}

}  // namespace hx
