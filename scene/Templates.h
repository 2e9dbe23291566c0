#pragma once

#include "runtime/Object.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

// The scene's object templates: a cell, a block, a one-shot sound player and a
// block's fly-off pieces.
namespace hx::templates {

Template Cell();
Template Block();
Template Sound();
Template BlockGo();

// The material of the shine that sweeps across a card.
const Material& ShineMaterial();

}  // namespace hx::templates
