/*
 * Builds, once, the lines of an empty R12 ASCII drawing from a constant table of groups. Each
 * group becomes two lines. The first is its code, right-aligned in three columns. The second is
 * its value, right-aligned in six columns when the code falls in one of the integer ranges and
 * copied unchanged otherwise. MakeLines does this conversion and DxfTemplateLines keeps the result
 * in a function-local static, so every caller shares one vector, built on the first call and never
 * changed afterwards. The exporter relies on the table's order, and above all on its last two
 * groups, ENDSEC and EOF, which make the last four lines.
 */
#include "dxftemplate.h"

#include <iterator>
#include <string_view>

namespace {

// One DXF group: its code and its value as written. Integer values are given
// bare here and right-aligned when the lines are made.
struct Group {
  // Every code in the table lies between 0 and 178 and so fits three columns, which means
  // RightAligned only ever pads it: 0 gives "  0", 70 gives " 70" and 170 stays "170".
  int Code;
  // Points at a string literal of the table, whose storage lasts for the whole program, so the
  // constexpr array owns no text. An empty view becomes an empty line of the file.
  std::string_view Value;
};

// R12 integer groups; every other code in this drawing is text or a real.
bool IsIntegerCode(int code) { return (code >= 60 && code <= 99) || (code >= 170 && code <= 179); }

// Pads text on the left with spaces up to width characters. Text as long as width or longer comes
// back unchanged and is never cut, so an over-wide value keeps every character. For example, "256"
// at width 6 gives "   256", while "1000000" at width 6 stays "1000000".
std::string RightAligned(std::string_view text, size_t width) {
  // The comparison guards the subtraction, since width - text.size() on size_t would wrap to a
  // huge count when the text is longer than width.
  std::string s(text.size() < width ? width - text.size() : 0, ' ');
  s += text;
  return s;
}

// Empty values (no menu suffix, no arrow block, no UCS name) are real empty
// lines of the file, as R12 writes them.
constexpr Group TemplateGroups[] = {
    {0, "SECTION"}, {2, "HEADER"},
    {9, "$ACADVER"}, {1, "AC1009"},
    {9, "$INSBASE"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
    // An empty drawing's extents: minimum above maximum until something is drawn.
    {9, "$EXTMIN"}, {10, "1.000000E+20"}, {20, "1.000000E+20"}, {30, "1.000000E+20"},
    {9, "$EXTMAX"}, {10, "-1.000000E+20"}, {20, "-1.000000E+20"}, {30, "-1.000000E+20"},
    // An A3 sheet in millimetres.
    {9, "$LIMMIN"}, {10, "0.0"}, {20, "0.0"},
    {9, "$LIMMAX"}, {10, "420.0"}, {20, "297.0"},
    {9, "$ORTHOMODE"}, {70, "0"},
    {9, "$REGENMODE"}, {70, "1"},
    {9, "$FILLMODE"}, {70, "1"},
    {9, "$QTEXTMODE"}, {70, "0"},
    {9, "$MIRRTEXT"}, {70, "1"},
    {9, "$DRAGMODE"}, {70, "2"},
    {9, "$LTSCALE"}, {40, "1.0"},
    {9, "$OSMODE"}, {70, "0"},
    {9, "$ATTMODE"}, {70, "1"},
    {9, "$TEXTSIZE"}, {40, "2.5"},
    {9, "$TRACEWID"}, {40, "1.0"},
    {9, "$TEXTSTYLE"}, {7, "STANDARD"},
    {9, "$CLAYER"}, {8, "0"},
    {9, "$CELTYPE"}, {6, "BYLAYER"},
    {9, "$CECOLOR"}, {62, "256"},
    {9, "$DIMSCALE"}, {40, "1.0"},
    {9, "$DIMASZ"}, {40, "2.5"},
    {9, "$DIMEXO"}, {40, "0.625"},
    {9, "$DIMDLI"}, {40, "3.75"},
    {9, "$DIMEXE"}, {40, "1.25"},
    {9, "$DIMRND"}, {40, "0.0"},
    {9, "$DIMDLE"}, {40, "0.0"},
    {9, "$DIMTP"}, {40, "0.0"},
    {9, "$DIMTM"}, {40, "0.0"},
    {9, "$DIMTXT"}, {40, "2.5"},
    {9, "$DIMCEN"}, {40, "2.5"},
    {9, "$DIMTSZ"}, {40, "0.0"},
    {9, "$DIMTOL"}, {70, "0"},
    {9, "$DIMLIM"}, {70, "0"},
    {9, "$DIMTIH"}, {70, "0"},
    {9, "$DIMTOH"}, {70, "0"},
    {9, "$DIMSE1"}, {70, "0"},
    {9, "$DIMSE2"}, {70, "0"},
    {9, "$DIMTAD"}, {70, "1"},
    {9, "$DIMZIN"}, {70, "8"},
    {9, "$DIMBLK"}, {1, ""},
    {9, "$DIMASO"}, {70, "1"},
    {9, "$DIMSHO"}, {70, "1"},
    {9, "$DIMPOST"}, {1, ""},
    {9, "$DIMAPOST"}, {1, ""},
    {9, "$DIMALT"}, {70, "0"},
    {9, "$DIMALTD"}, {70, "4"},
    {9, "$DIMALTF"}, {40, "0.0394"},
    {9, "$DIMLFAC"}, {40, "1.0"},
    {9, "$DIMTOFL"}, {70, "1"},
    {9, "$DIMTVP"}, {40, "0.0"},
    {9, "$DIMTIX"}, {70, "0"},
    {9, "$DIMSOXD"}, {70, "0"},
    {9, "$DIMSAH"}, {70, "0"},
    {9, "$DIMBLK1"}, {1, ""},
    {9, "$DIMBLK2"}, {1, ""},
    {9, "$DIMSTYLE"}, {2, "ISO-25"},
    {9, "$DIMCLRD"}, {70, "0"},
    {9, "$DIMCLRE"}, {70, "0"},
    {9, "$DIMCLRT"}, {70, "0"},
    {9, "$DIMTFAC"}, {40, "1.0"},
    {9, "$DIMGAP"}, {40, "0.625"},
    {9, "$LUNITS"}, {70, "2"},
    {9, "$LUPREC"}, {70, "4"},
    {9, "$SKETCHINC"}, {40, "1.0"},
    {9, "$FILLETRAD"}, {40, "0.0"},
    {9, "$AUNITS"}, {70, "0"},
    {9, "$AUPREC"}, {70, "0"},
    {9, "$MENU"}, {1, "acad"},
    {9, "$ELEVATION"}, {40, "0.0"},
    {9, "$PELEVATION"}, {40, "0.0"},
    {9, "$THICKNESS"}, {40, "0.0"},
    {9, "$LIMCHECK"}, {70, "0"},
    {9, "$BLIPMODE"}, {70, "0"},
    {9, "$CHAMFERA"}, {40, "0.0"},
    {9, "$CHAMFERB"}, {40, "0.0"},
    {9, "$SKPOLY"}, {70, "0"},
    // Julian dates; a fixed one keeps every export of a model byte-identical.
    {9, "$TDCREATE"}, {40, "2451544.5"},
    {9, "$TDUPDATE"}, {40, "2451544.5"},
    {9, "$TDINDWG"}, {40, "0.0"},
    {9, "$TDUSRTIMER"}, {40, "0.0"},
    {9, "$USRTIMER"}, {70, "1"},
    {9, "$ANGBASE"}, {50, "0.0"},
    {9, "$ANGDIR"}, {70, "0"},
    {9, "$PDMODE"}, {70, "0"},
    {9, "$PDSIZE"}, {40, "0.0"},
    {9, "$PLINEWID"}, {40, "0.0"},
    {9, "$COORDS"}, {70, "1"},
    {9, "$SPLFRAME"}, {70, "0"},
    {9, "$SPLINETYPE"}, {70, "6"},
    {9, "$SPLINESEGS"}, {70, "8"},
    {9, "$ATTDIA"}, {70, "0"},
    {9, "$ATTREQ"}, {70, "1"},
    {9, "$HANDLING"}, {70, "1"},
    {9, "$HANDSEED"}, {5, "C6"},
    {9, "$SURFTAB1"}, {70, "6"},
    {9, "$SURFTAB2"}, {70, "6"},
    {9, "$SURFTYPE"}, {70, "6"},
    {9, "$SURFU"}, {70, "6"},
    {9, "$SURFV"}, {70, "6"},
    {9, "$UCSNAME"}, {2, ""},
    {9, "$UCSORG"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
    {9, "$UCSXDIR"}, {10, "1.0"}, {20, "0.0"}, {30, "0.0"},
    {9, "$UCSYDIR"}, {10, "0.0"}, {20, "1.0"}, {30, "0.0"},
    {9, "$PUCSNAME"}, {2, ""},
    {9, "$PUCSORG"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
    {9, "$PUCSXDIR"}, {10, "1.0"}, {20, "0.0"}, {30, "0.0"},
    {9, "$PUCSYDIR"}, {10, "0.0"}, {20, "1.0"}, {30, "0.0"},
    {9, "$USERI1"}, {70, "0"},
    {9, "$USERI2"}, {70, "0"},
    {9, "$USERI3"}, {70, "0"},
    {9, "$USERI4"}, {70, "0"},
    {9, "$USERI5"}, {70, "0"},
    {9, "$USERR1"}, {40, "0.0"},
    {9, "$USERR2"}, {40, "0.0"},
    {9, "$USERR3"}, {40, "0.0"},
    {9, "$USERR4"}, {40, "0.0"},
    {9, "$USERR5"}, {40, "0.0"},
    {9, "$WORLDVIEW"}, {70, "1"},
    {9, "$SHADEDGE"}, {70, "3"},
    {9, "$SHADEDIF"}, {70, "70"},
    {9, "$TILEMODE"}, {70, "1"},
    {9, "$MAXACTVP"}, {70, "16"},
    {9, "$PLIMCHECK"}, {70, "0"},
    {9, "$PEXTMIN"}, {10, "1.000000E+20"}, {20, "1.000000E+20"}, {30, "1.000000E+20"},
    {9, "$PEXTMAX"}, {10, "-1.000000E+20"}, {20, "-1.000000E+20"}, {30, "-1.000000E+20"},
    {9, "$PLIMMIN"}, {10, "0.0"}, {20, "0.0"},
    {9, "$PLIMMAX"}, {10, "420.0"}, {20, "297.0"},
    {9, "$UNITMODE"}, {70, "0"},
    {9, "$VISRETAIN"}, {70, "1"},
    {9, "$PLINEGEN"}, {70, "0"},
    {9, "$PSLTSCALE"}, {70, "1"},
    {0, "ENDSEC"},

    {0, "SECTION"}, {2, "TABLES"},
    {0, "TABLE"}, {2, "VPORT"}, {70, "1"},
    {0, "VPORT"}, {2, "*ACTIVE"}, {70, "0"},
    {10, "0.0"}, {20, "0.0"},       // lower left corner
    {11, "1.0"}, {21, "1.0"},       // upper right corner
    {12, "210.0"}, {22, "148.5"},   // view centre: the middle of the sheet
    {13, "0.0"}, {23, "0.0"},       // snap base
    {14, "10.0"}, {24, "10.0"},     // snap spacing
    {15, "10.0"}, {25, "10.0"},     // grid spacing
    {16, "0.0"}, {26, "0.0"}, {36, "1.0"},  // view direction: plan view
    {17, "0.0"}, {27, "0.0"}, {37, "0.0"},  // view target
    {40, "297.0"},                  // view height
    {41, "1.414141"},               // aspect ratio of the sheet
    {42, "50.0"},                   // lens length
    {43, "0.0"}, {44, "0.0"},       // front and back clipping
    {50, "0.0"}, {51, "0.0"},       // snap rotation, view twist
    {71, "0"}, {72, "100"}, {73, "1"}, {74, "3"},
    {75, "0"}, {76, "0"}, {77, "0"}, {78, "0"},
    {0, "ENDTAB"},
    {0, "TABLE"}, {2, "LTYPE"}, {70, "1"},
    {0, "LTYPE"}, {2, "CONTINUOUS"}, {70, "0"}, {3, "Solid line"},
    {72, "65"}, {73, "0"}, {40, "0.0"},
    {0, "ENDTAB"},
    {0, "TABLE"}, {2, "LAYER"}, {70, "1"},
    {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
    {0, "ENDTAB"},
    {0, "TABLE"}, {2, "STYLE"}, {70, "1"},
    {0, "STYLE"}, {2, "STANDARD"}, {70, "0"},
    {40, "0.0"}, {41, "1.0"}, {50, "0.0"}, {71, "0"}, {42, "2.5"},
    {3, "txt"}, {4, ""},
    {0, "ENDTAB"},
    {0, "TABLE"}, {2, "VIEW"}, {70, "0"},
    {0, "ENDTAB"},
    {0, "TABLE"}, {2, "UCS"}, {70, "0"},
    {0, "ENDTAB"},
    {0, "TABLE"}, {2, "APPID"}, {70, "1"},
    {0, "APPID"}, {2, "ACAD"}, {70, "0"},
    {0, "ENDTAB"},
    // The same settings as the header's dimension variables. Codes 3 to 7
    // are the text suffixes and arrow blocks here, so code 5 is no handle.
    {0, "TABLE"}, {2, "DIMSTYLE"}, {70, "1"},
    {0, "DIMSTYLE"}, {2, "ISO-25"}, {70, "0"},
    {3, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""},
    {40, "1.0"}, {41, "2.5"}, {42, "0.625"}, {43, "3.75"}, {44, "1.25"},
    {45, "0.0"}, {46, "0.0"}, {47, "0.0"}, {48, "0.0"},
    {140, "2.5"}, {141, "2.5"}, {142, "0.0"}, {143, "0.0394"},
    {144, "1.0"}, {145, "0.0"}, {146, "1.0"}, {147, "0.625"},
    {71, "0"}, {72, "0"}, {73, "0"}, {74, "0"}, {75, "0"}, {76, "0"}, {77, "1"}, {78, "8"},
    {170, "0"}, {171, "4"}, {172, "1"}, {173, "0"}, {174, "0"}, {175, "0"},
    {176, "0"}, {177, "0"}, {178, "0"},
    {0, "ENDTAB"},
    {0, "ENDSEC"},

    {0, "SECTION"}, {2, "BLOCKS"},
    {0, "BLOCK"}, {5, "B3"}, {8, "0"}, {2, "$MODEL_SPACE"}, {70, "0"},
    {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {3, "$MODEL_SPACE"},
    {0, "ENDBLK"}, {5, "B4"}, {8, "0"},
    {0, "BLOCK"}, {5, "AF"}, {67, "1"}, {8, "0"}, {2, "$PAPER_SPACE"}, {70, "0"},
    {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {3, "$PAPER_SPACE"},
    {0, "ENDBLK"}, {5, "B0"}, {67, "1"}, {8, "0"},
    {0, "ENDSEC"},

    {0, "SECTION"}, {2, "ENTITIES"},
    {0, "ENDSEC"},
    {0, "EOF"},
};

// Turns each group into exactly two lines, code first, so element 2k of the result is the code of
// group k and element 2k+1 is its value.
std::vector<std::string> MakeLines() {
  std::vector<std::string> lines;
  // Each group yields exactly two lines, so this reserve is the final size and the vector never
  // regrows while it is filled.
  lines.reserve(2 * std::size(TemplateGroups));
  for (const Group& g : TemplateGroups) {
    // Codes are right-aligned to three columns whatever the kind of their value.
    lines.push_back(RightAligned(std::to_string(g.Code), 3));
    // Only values of integer codes get the six-column alignment. Text and real values, the empty
    // ones included, are copied as written. For example, {70, "1"} yields " 70" then "     1",
    // while {40, "2.5"} yields " 40" then "2.5".
    lines.push_back(IsIntegerCode(g.Code) ? RightAligned(g.Value, 6) : std::string(g.Value));
  }
  return lines;
}

}  // namespace

// C++ initialises a function-local static once, even when the first calls race. Later calls only
// return a reference to the same vector, so the lines are built at most once per run and no caller
// gets a copy.
const std::vector<std::string>& DxfTemplateLines() {
  static const std::vector<std::string> lines = MakeLines();
  return lines;
}
