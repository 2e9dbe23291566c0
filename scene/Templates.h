#pragma once

#include "runtime/Object.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

// The scene's object templates: a cell, a block, a one-shot sound player, a
// removed block's burst and the strike's bolt and flash.
namespace hx::templates {

Template Cell();
Template Block();
Template Sound();
Template BlockGo();
// The strike's bolt and impact flash (a StrikeFx).
Template StrikeFx();

// The material of the shine that sweeps across a card.
const Material& ShineMaterial();

}  // namespace hx::templates
