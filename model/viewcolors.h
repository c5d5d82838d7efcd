#pragma once

struct Project;

// Derives the nine view colour components from the three colour texts
// (system colours resolved, each byte / 255). A text that is no colour
// leaves its components as they are.
void DeriveViewColors(Project& p);
