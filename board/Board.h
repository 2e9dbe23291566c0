#pragma once

#include "board/HexBoard.h"
#include "persist/SaveGuard.h"
#include "persist/StatsFile.h"
#include "rules/Actions.h"
#include "rules/GameId.h"
#include "rules/GameMode.h"
#include "rules/GameState.h"
#include "rules/Record.h"
#include "rules/RulesConfig.h"
#include "rules/Undo.h"
#include "runtime/Audio.h"
#include "runtime/DateTime.h"
#include "runtime/Object.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hx {

class Block;
class BlockGrid;
class BlockBuffer;
class BoardSkills;
class GuidedGame;
class DmgTxt;
class GameAid;
class TextRenderer;

// The main board: its turn's rules (score, energy, records, game over), new
// games, modes, saving, and the board screen around it.
class Board : public HexBoard {
  public:
    Board();
    ~Board() override;
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // ---- game state -------------------------------------------------------
    int score = 0;
    int bestScore = 0;
    int bestBlockValue = 0;
    bool isNewBestScore = false;
    bool isGameing = false;
    bool isSoundPlay = true;
    bool isMusicPlay = true;
    int curSkyColorIdx = 0;
    std::vector<Vec3> ProgressLeft;
    std::vector<Vec3> ProgressRight;
    bool gamePauseImm = false;
    std::vector<int> lastBlkVal;
    int curPolesSec = 0;
    GameMode GMode = GameMode::Default;
    DateTime lastADViewTime;
    bool bIsNewPlayerHelpUIShow = false;
    std::vector<SpriteRef> numSprites;

    // ---- tuning -----------------------------------------------------------
    int startBlockNum = 14;
    int blockDelAddEnegy = 7;
    float sndVolume = 1.0f;
    int AdjoinBlkExchgScore = 200000;
    float moveTime = 0.2f;
    float shakeTime = 1.0f;
    std::string nameOfSaveData = "q7315SaveData";
    std::vector<Color32> blockColors;
    std::vector<Color32> skyColors;

    // ---- scene references -------------------------------------------------
    Template preBullet;
    std::vector<GameObject*> objLeftProgress;
    GameObject* objProgressLeftSpawner = nullptr;
    GameObject* objProgressRightSpawner = nullptr;

    BoardSkills* skills = nullptr;  // the energy bar, removal, poles, badge and gems; always set
    std::vector<Block*> targetBlks;
    DmgTxt* ScoreAddSpawner = nullptr;
    GameAid* gameAid = nullptr;

    TextRenderer* curScore = nullptr;
    Animator* curScoreAni = nullptr;
    TextRenderer* bestScoreText = nullptr;
    SpriteRenderer* bestScoreBlk = nullptr;
    SpriteRenderer* bestScoreBlkVal = nullptr;
    TextRenderer* ExchgScoreText = nullptr;
    TextRenderer* skyColorIdx = nullptr;

    GameObject* btnPause = nullptr;
    GameObject* btnResume = nullptr;
    Button* btnRandomHelp = nullptr;
    GameObject* panelPause = nullptr;
    GameObject* panelPauseHide = nullptr;
    GameObject* panelPauseShow = nullptr;
    GameObject* panelPauseBtn = nullptr;
    GameObject* panelPauseMask = nullptr;
    GameObject* btnSoundOff = nullptr;
    GameObject* btnSoundOn = nullptr;
    GameObject* btnMusicOff = nullptr;
    GameObject* btnMusicOn = nullptr;
    GameObject* btnDelRandom = nullptr;
    GameObject* btnDelShow = nullptr;
    GameObject* btnDelHide = nullptr;
    GameObject* btnGameOver = nullptr;
    GameObject* gameHelpBoard = nullptr;
    GameObject* helpBtnPanel = nullptr;
    GameObject* SelBoard = nullptr;

    AudioSource* backgroundMusic = nullptr;
    ClipRef dlgAppear, dlgDisappear, btnGameOverGirl, blockGo, enegyUp, progressGo, addStar,
        badgeExchgBtnSndIn, badgeExchgBtnSndOut, electricArc;
    std::vector<ClipRef> blockGos;
    std::vector<GameObject*> spaceEffects;

    // ---- the input gate (BoardMoves.cpp) -----------------------------------
    // The one gate of a player's actions on the main game: held while the
    // pause panel is out, the tutorial is over the game or a dialog takes
    // every tap. The board, the poles and the skills take no action then; a
    // turn the screen still plays closes the board's input besides (canClick).
    bool InputHeld() const;

    // ---- selection and moves ----------------------------------------------
    using HexBoard::PlaySnd;
    void SetClickEnable(bool can);
    bool GetClickEnable() const { return canClick; }

    // ---- merging and score ------------------------------------------------
    // Sets and shows the score; with no value it becomes 0 without the
    // change animation.
    void SetScore(std::optional<int> v = std::nullopt);

    // ---- game over and records --------------------------------------------
    // Ends the game by hand, as a full board ends it.
    void DoGameOverEnd();
    void DoGameOver() { DoGameOverEnd(); }
    void GameOverByTest() { DoGameOverEnd(); }
    void UpdateBestScore();
    void WriteBestScoreInfo();
    void RefreshBestScore();
    void ShowGameOverGirl(bool show);
    void OnGirlShowEnd() {}

    // ---- new game, values, modes ------------------------------------------
    void ReNew(bool restore);
    int GetNewBlockValue(int idx);
    void UpdateGameMode();
    void ChangeGameMode();
    void ChangeSkyColor(int idx);
    Color32 GetCurSkyColor() const;
    RoutineRunner::Step VerifyBoard();
    void ReNewTest();

    // ---- the game as the rules hold it (BoardState.cpp) -------------------
    // The game the board plays: what a save writes and an undo goes back
    // to. Every action of a player's (and of the runner's set-up) goes
    // through Play as the screen takes it, so the state is the game as the
    // running turn will leave it at any frame; the screen catches up with it.
    // The state as of the scene's time: the game after the last frame.
    const GameState& State() const;
    // Applies `a` to the main game at the device's local time.
    void Play(const Action& a);
    // Applies `a` to the guided game played by `cfg`: it draws from the main
    // game's random source, which it hands back. act::GuidedDeal starts it again.
    void PlayGuided(const RulesConfig& cfg, const Action& a);
    const GameState& GuidedState() const { return guided_; }

    // ---- undo (BoardUndo.cpp) ---------------------------------------------
    // Whether the last turn can be taken back now: a game runs, a turn was
    // made since it began, and the screen is between turns.
    bool CanUndo() const;
    // Takes the last turn back: the board, preview row, score, energy and
    // the skills' counters as they were before it, and the random source
    // too, so the same move brings the same drops. Records, gems and
    // settings stay. The screen is rebuilt from the state, as a restore
    // rebuilds it; the game is saved. Does nothing unless CanUndo().
    void Undo();

    // ---- saving -----------------------------------------------------------
    // Writes the game-state record, made of State(): a save at any frame
    // writes the game as the running turn leaves it. A record that differs
    // from the last one written in the pole charge alone is written at most
    // once a minute of game time.
    void SaveGameData();
    // As SaveGameData, but a changed charge is written at once: for the
    // moments that matter (pause, close, going to the background).
    void SaveGameNow();
    void LoadGameData();
    std::string SaveFilePath() const;
    // What a damaged save file held, kept safe until a save may replace it.
    SaveGuard saveGuard;

    // ---- statistics (BoardStats.cpp) ---------------------------------------
    // The player's figures, read at start from their own file in the save
    // folder and written when one changes.
    StatsFile stats;
    // The UTC day ("YYYY-MM-DD") of the running game when it is the daily
    // game, empty otherwise: its final score counts for that day's best. A
    // new game (ReNew(false)) counts the game it replaces with it and then
    // clears it, so a daily game sets it once dealt.
    std::string dailyDay;
    // The highest block on the board now (0 for none).
    int TopBlockValue() const;

    // ---- the guided first game ---------------------------------------------
    // The tutorial the board opens (the scene wires it).
    GuidedGame* helpBoard = nullptr;
    // Opens the first-start tutorial: nothing is saved until it is left.
    void OnShowHelpDir();
    // The help button: opens the tutorial over the game, or leaves it when it
    // is open from the help button already.
    void OnGamePauseFromHelp();
    // Leaves the tutorial: after a first start it deals the first game and
    // sets the gems to 15; otherwise the game is handed back as it was.
    void OnGameResumeFromHelp();

    // ---- board screen -----------------------------------------------------
    void OnGamePause();
    void OnGameResume(bool renew = false);
    void OnSwitchSoundPlay(bool isp);
    void OnSwitchMusicPlay(bool isp);
    void OnPlayFocusOnGridSnd(const Vec3& pos, float volum);
    void TableMoveRight();
    void TableMoveLeft();
    void TableReturnToSrcPos(bool renew = false);
    void TableMoveUp();
    void TableMoveUpDir();
    void TableMoveDown();
    void PanelPauseShow();
    void PanelPauseHide();
    void DelRandomBtnMoveRight();
    void DelRandomMoveReturn();
    void DelRandomBtnMoveRightDir();
    void ShowHelpBtn(bool isshow);
    void OnTableMoveRightEnd() {}
    void OnTableMoveLeftEnd() {}
    void OnTableReturnToSrcPosEnd(bool /*renew*/) {}
    void OnTableMoveUpEnd();
    void OnTableMoveDownEnd();
    void ShowHelpBtnEnd(bool isshow);
    void OnPanelPauseMoveUpdate(float x);
    void OnDelRandomMoveUpdate(float x);

    // ---- the game's ID, the daily game, vibration (BoardGameId.cpp) --------
    // The running game's ID; empty for a game restored from before IDs (or
    // saved on a board of another size).
    std::optional<GameId> gameId;
    // What the next new game deals: this game (from the command line or the
    // daily game, with its day); a fresh seed when empty.
    std::optional<GameId> nextGameId;
    std::string nextDailyDay;
    bool isVibration = true;
    // The running game's ID as a person reads it; empty when it has none.
    std::string GameIdText() const;
    // The vibration switch: saved with the sound and music switches.
    void OnSwitchVibration(bool on);

    // ---- sounds -----------------------------------------------------------
    void PlaySnd(const ClipRef& src, const Vec3& pos, float delay, float volum, float time);
    void PlayBlockGoSndEx();

    // ---- level badge (BoardBadge.cpp) -------------------------------------
    // The badge's sounds, at the board's position with no delay at sndVolume:
    // a gained level, the arc of its shake, the badge's own control.
    void OnAddStarPlaySnd();
    void OnPlayElectricArcSnd();
    void OnBadgeExchgBtnPlaySndIn();
    void OnBadgeExchgBtnPlaySndOut();

    // ---- removal button (BoardRemoval.cpp) ---------------------------------
    // Random removals of low blocks (values 1 to 4), each followed by the
    // flight sounds and a save; a board of at most 5 blocks, all low (or none
    // at all), starts a new game instead, and so does a removal that takes the
    // last block. The button's own: refused on a busy board, the refusal sound
    // for no low block or a count below 1, a use spent afterwards.
    void RandBtnRemoveDirect(int count);
    // As the button, for a removal paid for elsewhere: needs a use in stock,
    // removes 3 to 5 blocks (`gemnum` is not used), refuses silently.
    void RandRemove(int gemnum);
    // A removal that spends nothing and ignores the input gate (not while a
    // block of the turn is on its way): 3 blocks when all blocks are low and
    // 4 or 5 of them, a new game when all are low and fewer than `count`.
    void RandRemoveDirect(int count);

    // ---- electric-pole strike (BoardStrike.cpp) -----------------------------
    // The strike's targets (StrikeTargets): every cell with a block except
    // those of the highest value when it is 5 or more.
    std::vector<BlockGrid*> GetGridsExceptMaxVal() const;
    // The strike on `grid`: the flight sounds, the block scored and removed
    // as by DelBlock, and a new game when it was the last one. Not a move:
    // nothing drops, nothing merges, nothing is saved.
    void DelBlockWithSnd(BlockGrid* grid);

    // ---- energy bar and developer keys (BoardEnergy.cpp, BoardKeys.cpp) ---
    // Energy the developer key E adds.
    int numE = 1;
    // Starts the energy run: both sparks up their paths at 30 units/s. A full
    // run pays -num energy when num < 0, else num + 1, on arrival; a partial
    // one (a merge short of the threshold) runs over the first num + 1 points
    // and pays nothing; num <= 0 shows no partial run.
    void ProgressShow(int num, bool isfull);
    // The run arrived: n > 0 adds n energy and stops the sparks a second later.
    void OnProgressMoveEnd(int n);
    void StartPlayProgressParticles();
    // Sparks already out live their time.
    void StopPlayProgressParticles();
    // The energy bar's skill: removes every block of the most frequent value
    // from 1 to 4 (ties drawn at random), empties the bar and saves. Refused
    // while the board is busy. A release that takes the last blocks starts a
    // new game, as the strike does.
    void DelBlockByColor();
    void PlayEnegyUpSnd();
    void EnegyAddNum(int n);
    // The keys released this frame: E, B, G.
    void ReadDeveloperKeys();

    // ---- the turn's policy (BoardMoves.cpp, BoardMerge.cpp) ----------------------
    bool SoundOn() const override { return isSoundPlay; }
    float SoundVolume() const override { return sndVolume; }
    GameMode Mode() const override { return GMode; }
    const std::vector<Color32>& BlockColors() const override { return blockColors; }

  protected:
    bool InputClosed() const override;
    bool TakeTap(BlockGrid* grid) override;
    int ShownScore() const override { return score; }
    void ShowScored(int v, const BlockGrid* at) override { ScoreUp(v, at); }
    void OnMergeArrived(int samenum) override;
    void OnMergeRisen() override;
    void OnTurnEnd() override {
        FeedStats(TakeStatsTurn());
        SetClickEnable(true);
        if (savePending_) SaveGameData();
    }
    void OnGameOver() override {
        FeedStats(TakeStatsTurn());
        GameOverOnScreen();
    }

  private:
    // ---- the game as the rules hold it (its rules: HexBoard::rules_) --------
    GameState state_;
    UiState ui_;
    UndoHistory undo_;
    RulesConfig guidedRules_;
    GameState guided_;
    UiState guidedUi_;
    bool guidedOpen_ = false;  // the guided game is played: its time passes
    double elapsedTo_ = 0.0;   // the timers' time the state's clock has reached
    // Game time up to `now` passes for the state (and the guided game while shown).
    void ElapseTo(double now);
    void Apply(const Action& a, const DateTime& now);
    void PlayGuided(const RulesConfig& cfg, const Action& a, const DateTime& now);
    // The settings the rules do not play (gems, switches, the advert date)
    // as the board holds them.
    void TakeSettings();
    // The state read back from the save file's rows (none: a first start).
    void LoadState(const Record* rows, RecordSource source, bool running);
    // The screen made to show the state: cells, preview row, score, energy,
    // the skills' counters, the random source.
    void ShowState();
    // A new game (or, with `restore`, the game read back) on the screen: the
    // rules have dealt it already.
    void DealOnScreen(bool restore);
    // The game is over on the screen: the rules ended it already.
    void GameOverOnScreen();
    // statistics: what the running turn did so far; the turn as it ends.
    StatsTurn statsTurn_;
    StatsTurn TakeStatsTurn();
    void LoadStats();
    // Gives `turn` the board's highest block (at least `topBefore`) and score
    // and counts it.
    void FeedStats(StatsTurn turn, int topBefore = 0);
    void EndStatsGame(GameEnd how);
    // A use of the removal button, the board's highest block before it `topBefore`.
    void CountRemoval(int topBefore);

    // The paths from the markers' current places.
    void RefreshProgressPaths();
    // The run on its way and what it pays on arrival.
    bool progressRunning_ = false;
    int progressPayload_ = 0;
    // A new game forgets a run still on its way: its energy belongs to the old game.
    void CancelProgressRun();

    // selection and moves
    // The deal's timed hand-over; a turn started meanwhile gives input back itself.
    void TimerCallCanClick() {
        if (!TurnInFlight()) SetClickEnable(true);
    }
    // Adds what a block of value `v` scores, and shows it as "+N" at the
    // cell `at` (over its middle) or, with none, where the spawner shows texts.
    void ScoreUp(int v, const BlockGrid* at = nullptr);
    // What removing a block of value `v` scores, mode bonus included.
    long long ScoreGain(int v) const;
    // new game
    // Takes the new game's ID (nextGameId, or a fresh seed drawn from the
    // running source), seeds the random source from it and sets its mode.
    void BeginGameById();
    // The new game the rules deal next: the one asked for (nextGameId, with
    // its day), or a fresh one.
    act::NewGame AskedNewGame() const;
    // A merge of the turn: a short pulse; a chain's (combo >= 2): a longer one.
    void VibrateForMerge(int combo);
    void Deal();
    // One dealt block: it grows in with its sound after `delay` seconds.
    void DealBlock(BlockGrid* cell, int value, float delay);
    void RemoveAllBlocks();
    void ResetBadge();
    // After a skill removed blocks: a board left without a block starts a new
    // game, at once or, under the pause panel, when the player resumes.
    void NewGameIfEmptied();
    bool renewOnResume_ = false;  // a skill emptied the board under the pause panel
    // board screen
    void MoveCamera(const Vec3& target, float speed, float time, Ease ease, const ClipRef& snd,
                    std::function<void()> done);
    void SlideX(GameObject* obj, GameObject* marker, void (Board::*step)(float));
    void PlayBlockGoSnd(const Vec3& pos);
    // The pause panel is out (or on its way): it alone takes taps, and the
    // game-over card waits for the resume.
    bool Paused() const;

    // While the saved game is being read, saves wait until it is whole, so a
    // crash in between can never leave a record with an emptied board.
    bool loading_ = false;
    bool savePending_ = false;
    // Reads the save file into the board and its `rows`, and where they came
    // from; false when there is none (a first start, which opens the tutorial).
    bool LoadGameRecord(Record& rows, RecordSource& source);
    void SaveRecord(bool chargeNow);
    // Brings the file's best-record rows (and with `settingsToo` the gems,
    // switches, sky and mode) up to date, keeping every other row.
    void UpdateFileRows(bool settingsToo);
    // The mode as the file stores it: an unknown one as Default.
    GameMode SavedMode() const;
    // A score above the best is the best at once, whatever scored it; the
    // file follows at the end of the frame (one write for a removal of many
    // blocks) or with the next save.
    void RaiseBestScore();
    bool recordsDirty_ = false;
    // The highest records this board has read from or written to the file:
    // no write ever puts a lower one there.
    int savedBestScore_ = 0;
    int savedBestBlock_ = 0;
    // The last whole record written, apart from its charge, and when.
    std::string lastSavedRecord_;
    int lastSavedCharge_ = -1;
    double lastSavedAt_ = 0.0;
    bool leavingHelp_ = false;  // the camera is on its way back from the tutorial
    bool paused_ = false;       // the pause panel is out, or on its way
    int panelSlide_ = 0;        // running slide of the pause panel (tween id)
    int delBtnSlide_ = 0;       // running slide of the removal button (tween id)
};

}  // namespace hx
