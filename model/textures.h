// The texture library: the rules a bitmap must meet to join it, removing a
// texture with the polygons that carry it, and the names of mask files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "project.h"

// The game's mip files take 8.3 names: 12 characters with the extension.
constexpr size_t MaxBitmapNameLength = 12;
// Texture sides the game takes: powers of two from 16 to 256.
constexpr int MinTextureSide = 16;
constexpr int MaxTextureSide = 256;

// The default mask's file name in the program folder.
inline constexpr const char* DefaultMaskName = "mask.bmp";

// The message refusing a chosen bitmap whose name (without folder) is longer
// than MaxBitmapNameLength, or empty when the name fits.
std::string BitmapNameRefusal(const std::string& chosenPath);

// The message refusing a bitmap whose name (without folder, letter case
// counting) is already the name of a texture's bitmap, or empty.
std::string DuplicateBitmapRefusal(const std::vector<TextureData>& textures,
                                   const std::string& chosenPath);

bool IsTextureSide(int side);
// The message refusing a bitmap of other sides than IsTextureSide, or empty.
std::string BitmapSizeRefusal(int width, int height);

// The sides a BMP file's header gives (the core header of 12 bytes or the
// info header of 40 bytes and its successors). A top-down bitmap stores its
// height negative; it comes out positive, as for any other bitmap. False
// when the bytes begin no BMP file.
bool BitmapSidesFromHeader(std::string_view header, int& width, int& height);
// The same from a file, read no further than its header. False with the
// message when it is no regular file, larger than any bitmap, or no BMP file.
bool ReadBitmapSides(const std::string& path, int& width, int& height, std::string& error);
// The message for a file that can not be read as a bitmap.
std::string UnreadableBitmapMessage(const std::string& path);
// What every bitmap reader checks before it opens the file: false with the
// message when the file is missing, no regular file or larger than any
// bitmap.
bool CheckBitmapFile(const std::string& path, std::string& error);

// A texture just loaded or replaced: no mask, not transparent, no repeat,
// the default background colour.
TextureData NewTextureRecord(const std::string& path);

// "Load Texture": appends a new texture record for the bitmap; always a
// change. GLTextureNames is left for the rebuild.
bool AddTexture(Project& p, const std::string& path);

// "Replace Texture": texture t becomes a new record for the bitmap (mask,
// transparency, repeat value and background colour back to the defaults);
// its polygons keep it. Returns whether the record changed; nothing happens
// when t is no texture.
bool ReplaceTexture(Project& p, int t, const std::string& path);

// The saved mask of texture t: its mask file, and the texture transparent.
// Returns whether the record changed.
bool SetTextureMask(Project& p, int t, const std::string& maskPath);

// The colour the game shows on texture t's polygons with textures off.
// Returns whether it changed.
bool SetTextureBackColor(Project& p, int t, int32_t color);

// The bitmap paths of the textures, in their order, after a save copied the
// bitmaps into the project folder. Returns whether a path changed.
bool SetTexturePaths(Project& p, const std::vector<std::string>& paths);

// Removes texture `index` (out of range: nothing, false). Later textures move
// down one place; polygons on it become untextured and those on later
// textures follow their texture, as does WorkTexture. No object came or
// went: lists keep their rows. GLTextureNames is left for the rebuild.
bool RemoveTexture(Project& p, int index);

// Marks the polygons on texture t and unmarks every other one; with t no
// texture of the library, none is marked.
void MarkPolygonsOfTexture(Project& p, int t);

// True when t designates a texture of the library.
bool IsTexture(const Project& p, int t);
// True when SelectedTexture, the library window's choice, designates one.
bool TextureSelected(const Project& p);

// The mask file proposed for a texture: its bitmap path without the last
// four characters (the extension) and "_mask.bmp" ("C:\tex\road.bmp" gives
// "C:\tex\road_mask.bmp").
std::string ProposedMaskName(const std::string& textureFilename);

// The mask a texture uses: its own, or the default one in the program folder.
std::string MaskPathOf(const TextureData& t, const std::string& appPath);

// The cells of one texture's grid row: index, short name, transparency,
// repeat value, full path, mask path.
std::vector<std::string> TextureGridRow(const std::vector<TextureData>& textures, int t);
// The grid's header row.
std::vector<std::string> TextureGridHeader();

// The auto-toggle timer's interval for n switches a second: 1000 / n ms,
// rounded half to even.
int ToggleIntervalMs(int n);
