/*
 * Forwards the board's skill requests to the components that carry them out, and keeps no state of
 * its own beyond the five references. Awake checks these once, and the forwarding methods then use
 * them without a test. Setting a number and showing it are separate steps for energy and gems, so
 * a caller that sets one must also ask for it to be shown.
 */
#include "skills/SkillSet.h"

#include "skills/BadgeExchg.h"
#include "skills/BtnRandDel.h"
#include "skills/ElectricPole.h"
#include "skills/EnegyBar.h"
#include "skills/GameController.h"

#include <cassert>

namespace hx {

void SkillSet::Awake() {
    // These checks vanish in builds with NDEBUG, where a reference left unset shows up only when a
    // method first uses it.
    assert(enegyBar != nullptr && "SkillSet: the scene sets the energy bar");
    assert(btnRandDel != nullptr && "SkillSet: the scene sets the removal button");
    assert(electricPole != nullptr && "SkillSet: the scene sets the poles");
    assert(clsBadgeExchg != nullptr && "SkillSet: the scene sets the badge");
    assert(gameController != nullptr && "SkillSet: the scene sets the game controller");
}

void SkillSet::AddEnergy(int n) {
    enegyBar->AddEnegy(n);
}
void SkillSet::ClearEnergy() {
    enegyBar->Clear();
}
bool SkillSet::ReleaseEnergy() {
    return enegyBar->EnegySkillRelease();
}
int SkillSet::Energy() const {
    return enegyBar->enegyNum;
}
int SkillSet::EnergyMax() const {
    return enegyBar->enegyMax;
}
void SkillSet::SetEnergy(int n) {
    enegyBar->enegyNum = n;
}
void SkillSet::ShowEnergy() {
    enegyBar->UpdateEnegy();
}
Vec3 SkillSet::EnergyPosition() const {
    return enegyBar->gameObject().Position();
}

BoardSkills::RemovalStock SkillSet::Removal() const {
    return {btnRandDel->delCounts, btnRandDel->nRandRemoveCount, btnRandDel->dtAdsTime};
}
int SkillSet::RemovalMax() const {
    return btnRandDel->StockMax();
}
void SkillSet::InitRemoval(int count, int size, const DateTime& refill) {
    btnRandDel->Init(count, size, refill);
}
bool SkillSet::CanSpendRemoval() const {
    return btnRandDel->CanSub();
}
void SkillSet::SpendRemoval() {
    btnRandDel->SubDelCount();
}

void SkillSet::ShowPoles(int seconds) {
    electricPole->SetActivePole(seconds);
}

int SkillSet::PolesFullSeconds() const {
    return electricPole->FullCharge();
}

void SkillSet::InitBadge(int score) {
    clsBadgeExchg->Init(score);
}
void SkillSet::UpdateBadge(int score) {
    clsBadgeExchg->UpdateBadge(score);
}

int SkillSet::Gems() const {
    return gameController->gemsNum;
}
void SkillSet::SetGems(int n) {
    // Unlike GameController::AddGems, this neither clamps to 0 .. kMaxGems nor saves, so the
    // caller must pass a count within that range.
    gameController->gemsNum = n;
}
void SkillSet::ShowGems() {
    gameController->UpdateGemNum();
}

// After HideIAPDlg the dialog stays active for 0.3 s, and this still answers true during that
// time. A controller without a dialog has nothing modal.
bool SkillSet::ModalShown() const {
    const GameObject* dlg = gameController->dlgIAP;
    return dlg != nullptr && dlg->ActiveInHierarchy();
}

}  // namespace hx
