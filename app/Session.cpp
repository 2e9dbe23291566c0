#include "app/Session.h"

#include <sstream>

#include "board/Block.h"
#include "board/BlockBuffer.h"
#include "board/BlockGrid.h"
#include "board/Board.h"
#include "runtime/Camera.h"
#include "scene/ScreenRects.h"
#include "skills/EnegyBar.h"
#include "skills/GameController.h"

namespace hx {

Session::Session(const Options& options) : options_(options) { Build(); }

void Session::Build() {
    scene_ = std::make_unique<Scene>();
    scene_->Rand().Seed(options_.seed);
    scene_->SetScreenSize(options_.screen);
    refs_ = BuildMainScene(*scene_, options_.scene);
    Step();  // start: the board loads the saved game or deals a new one
}

void Session::Restart() {
    refs_ = {};
    scene_.reset();  // the board's end saves the game
    Build();
}

bool Session::Press(const std::string& name) {
    for (const NamedControl& c : refs_.controls) {
        if (c.name != name) continue;
        for (GameObject* o : c.objects) {
            if (o != nullptr && o->ActiveInHierarchy()) {
                if (Pressable(*scene_, *o)) TapWorld(o->Position());
                return true;
            }
        }
        return true;
    }
    return false;
}

std::string Session::Layout() const { return LayoutJson(*scene_, refs_); }

Session::~Session() = default;

void Session::RunSeconds(double seconds) {
    long frames = std::lround(seconds / kFrame);
    for (long k = 0; k < frames; ++k) Step();
}

bool Session::Settled() const {
    const Board& b = *refs_.board;
    // A running game is between turns when input is open again. A finished
    // one never opens input: its last turn is over once the game-over has
    // happened, and what that turn started has stopped moving.
    const bool turnOver = b.canClick || !b.isGameing;
    return turnOver && scene_->Tweens().Count() == 0 && !scene_->Routines().Busy();
}

bool Session::Settle(double limit) {
    const double end = scene_->Time() + limit;
    while (!Settled()) {
        if (scene_->Time() > end) return false;
        Step();
    }
    return true;
}

void Session::TapWorldPress(const Vec3& world) {
    Camera* cam = scene_->MainCamera();
    InputState& in = scene_->Input();
    in.pointer = cam != nullptr ? cam->WorldToScreen(world) : Vec2{};
    in.pointerDown = true;
    in.pointerHeld = true;
    Step();
}

void Session::TapWorldRelease() {
    InputState& in = scene_->Input();
    in.pointerHeld = false;
    in.pointerUp = true;
    Step();
}

void Session::TapWorld(const Vec3& world) {
    TapWorldPress(world);
    TapWorldRelease();
}

void Session::Tap(int cell) { TapWorld(refs_.board->blockGrids[static_cast<std::size_t>(cell)]->Position()); }

bool Session::Place(int cell, int value) {
    Board& b = *refs_.board;
    BlockGrid* g = b.blockGrids[static_cast<std::size_t>(cell)];
    if (g->block != nullptr) return false;
    b.CreateBlockOn(g, value);
    return true;
}

void Session::ClearBoard() {
    for (BlockGrid* g : refs_.board->blockGrids) {
        if (g->block == nullptr) continue;
        scene_->Destroy(&g->block->gameObject());
        g->block = nullptr;
    }
    refs_.board->fromGrid = nullptr;
    refs_.board->SetFocusOnGrid(nullptr);
}

void Session::SetBuffer(const std::vector<int>& values) { refs_.buffer->RestoreBlocks(values); }

void Session::SetScore(int score) { refs_.board->SetScore(score); }

void Session::SetMode(int mode) {
    refs_.board->GMode = static_cast<GameMode>(mode);
    refs_.board->UpdateGameMode();
}

std::vector<int> Session::Path(int from, int to) {
    std::vector<int> out;
    for (BlockGrid* g : refs_.board->PathBetween(from, to)) out.push_back(g->gridIdx);
    return out;
}

int Session::CellCount() const { return static_cast<int>(refs_.board->blockGrids.size()); }

std::string Session::Dump() const {
    const Board& b = *refs_.board;
    std::ostringstream o;
    auto list = [&o](const std::vector<int>& v) {
        o << '[';
        for (std::size_t k = 0; k < v.size(); ++k) o << (k ? "," : "") << v[k];
        o << ']';
    };
    std::vector<int> cells;
    for (const BlockGrid* g : b.blockGrids) cells.push_back(g->block != nullptr ? g->block->blockValue : 0);
    std::vector<int> buffer;
    for (const Block* k : refs_.buffer->blocks) buffer.push_back(k->blockValue);
    static const char* kModes[] = {"Default", "OnlyNumber", "OnlyColor"};
    int mode = static_cast<int>(b.GMode);
    o << "{\"score\":" << b.score << ",\"bestScore\":" << b.bestScore << ",\"bestBlockValue\":" << b.bestBlockValue
      << ",\"canClick\":" << (b.canClick ? "true" : "false") << ",\"isGameing\":" << (b.isGameing ? "true" : "false")
      << ",\"selected\":" << (b.fromGrid != nullptr ? b.fromGrid->gridIdx : -1) << ",\"cells\":";
    list(cells);
    o << ",\"buffer\":";
    list(buffer);
    o << ",\"mode\":\"" << (mode >= 0 && mode <= 2 ? kModes[mode] : "Default") << "\"";
    o << ",\"energy\":" << (b.enegyBar != nullptr ? b.enegyBar->enegyNum : 0);
    o << ",\"gems\":" << (GameController::instance != nullptr ? GameController::instance->gemsNum : 0);
    o << ",\"comboNum\":" << b.comboNum;
    o << ",\"sound\":" << (b.isSoundPlay ? "true" : "false") << ",\"music\":" << (b.isMusicPlay ? "true" : "false");
    o << ",\"skyColor\":" << b.curSkyColorIdx << "}";
    return o.str();
}

}  // namespace hx
