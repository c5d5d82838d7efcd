// The surface (rebound) types of collision planes, as the collision dialog's
// list shows them: entry i is type i.
#pragma once

#include <string>
#include <vector>

const std::vector<std::string>& SurfaceTypeNames();
// The name of a type, or the number itself for a type the game does not have.
std::string SurfaceTypeText(int characteristic);
