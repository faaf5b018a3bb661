#pragma once

#include "sprite/Node.h"

namespace flurrin::SnowmanDecor {

// A snowman's decor drawn as shape nodes beneath a ball's sprite, in its coordinates (origin the ball's
// centre), every size a multiple of the ball's radius `r`. Rasterised once when drawn; the nodes only
// move with their ball afterwards.

// The head: coal eyes, carrot nose, coal smile, a knitted scarf, and a grey pail (`hat` 1) or a red
// knitted cap (`hat` 0) with a scarf to match. 42 nodes with the pail, 60 with the cap.
void dressHead(Node& sprite, double r, int hat);
// The body: three coal buttons and two twig arms behind the ball. 5 nodes.
void dressBody(Node& sprite, double r);

} // namespace flurrin::SnowmanDecor
