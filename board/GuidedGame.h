#pragma once

namespace hx {

// What the main board asks of the guided first game that it opens and leaves
// (the tutorial sits above the board's layer; the scene wires it in).
class GuidedGame {
  public:
    virtual ~GuidedGame() = default;
    // (Re)starts the script from its first step.
    virtual void HelpStart() = 0;
};

}  // namespace hx
