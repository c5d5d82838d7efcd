// Windows colour values (00BBGGRR) and their text form: a colour constant
// name ("clWhite", "clBtnFace") or "$" and eight hexadecimal digits.
// A value with the high byte $80 refers to a system colour by its index
// (button face is $8000000F).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int32_t SystemColorButtonFace = static_cast<int32_t>(0x8000000F);

// Accepts a colour constant name in any letter case, "$" and 1 to 8
// hexadecimal digits, or a decimal integer; blanks around it are ignored.
// Leaves value unchanged and returns false for anything else.
bool ColorFromText(std::string_view text, int32_t& value);

// The constant name where one exists ("clWhite", "clBtnFace"), else "$" and
// eight upper-case hexadecimal digits ("$00DDDDDD").
std::string ColorToText(int32_t value);

// A plain RGB value 00BBGGRR: system colours become the fixed colour we use
// for them (button face $F0F0F0), other values lose their high byte.
int32_t ResolveColor(int32_t value);

// Red, green and blue byte of the resolved colour, each divided by 255.
void ColorToComponents(int32_t value, float& r, float& g, float& b);
