// Where users find the product and its makers: the About box shows both,
// "Online Help" opens the website.
#pragma once

inline constexpr char ProductWebsite[] = "https://kestrano.example.org/";
inline constexpr char ProductContactMail[] = "kestrano@example.org";
