// The player: turns with the mouse or the Left and Right arrows (at once
// with T or with Shift and an arrow), walks with W
// and S or Up and Down, side-steps with A and D, fires with the left button or
// Space and calls the target with the right button or Enter. H, R and F ask
// for the controls, the shots and lives, and the heading in words.
#pragma once

#include <string>

#include "figures/tfig.h"

class TPlr : public TFig {
 public:
  TPlr() = default;  // New

  int Update() override;  // one tick of the player
  virtual int Shoot();    // one pull of the trigger
  // How far target lies from the line of fire; 9999 where the shot can't
  // reach it: behind the player, or beyond a range drawn afresh each call.
  virtual float GetD(const TPos& target);

  int ammo = 0;  // shots left; goes on below 0 as the empty gun is pulled
  int l = 3;     // lives
  int t = 0;     // clock reading before which a call of the target is refused

  // The heading the game started with, which F speaks as north.
  float startHeading = 0;
  // The arrow is held since a press with a Shift, and turns no more.
  int snappedLeft = 0;
  int snappedRight = 0;

  void Answer();  // the words asked for this tick
};

// Moves the pointer to the window's centre and lets the second question take
// up the jump, so that the next tick measures only what the player moved.
void Recentre();

// The words F speaks for heading a, with start as north: the nearest of the
// eight compass points, then the whole degrees clockwise, "north-east, 45".
std::string HeadingWords(double a, double start);
// The words R speaks: "5 shots, 3 lives"; the gun's count below 0 is 0 shots.
std::string SupplyWords(int ammo, int lives);

// Creates plr at the origin, with seven shots and a random whole heading.
void CreatePlayer();
