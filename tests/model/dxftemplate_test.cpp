/*
 * Checks the fixed line list returned by DxfTemplateLines against the layout of an R12 DXF file.
 * The helpers build on each other: TemplateGroups pairs each code line with the value line after
 * it, TemplateRecords splits those groups into records at every code-0 group, and SectionRecords
 * keeps only the records between one named SECTION and its ENDSEC. Each helper reads the whole
 * template again on every call, so the tests share no state. The tests cover the exact length and
 * framing lines, the width of code and integer value lines, chosen header variables, how sections,
 * tables and blocks nest, chosen table entries, and the block handles.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dxftemplate.h"

namespace {

using Group = std::pair<int, std::string>;

// One DXF record: the value of its code-0 group and the groups up to the next.
struct Record {
  std::string Type;
  std::vector<Group> Groups;

  // Returns the first group with this code, or null, so a later group that repeats the code is
  // never seen. The pointer stays valid only while Groups is unchanged.
  const std::string* Find(int code) const {
    for (const auto& g : Groups)
      if (g.first == code) return &g.second;
    return nullptr;
  }
};

// The codes whose values the width test treats as integers. Values under any other code are never
// checked for width.
bool IsIntegerCode(int code) { return (code >= 60 && code <= 79) || (code >= 170 && code <= 179); }

// A group-code line as R12 writes it: an integer right-aligned in three characters.
bool ParseCodeLine(const std::string& line, int& code) {
  // Exactly three characters are required, so "  0" passes while "0" or "1000" fail. For "  9",
  // first is 2 and from_chars reads 9, ending at end.
  if (line.size() != 3) return false;
  const size_t first = line.find_first_not_of(' ');
  // A line of blanks only holds no digits.
  if (first == std::string::npos) return false;
  const char* end = line.data() + line.size();
  auto [p, ec] = std::from_chars(line.data() + first, end, code);
  // Trailing characters, as in " 9x", leave p short of end. A leading '-' is parsed by from_chars
  // but then rejected by code >= 0.
  return ec == std::errc() && p == end && code >= 0;
}

std::vector<Group> TemplateGroups() {
  const auto& lines = DxfTemplateLines();
  std::vector<Group> groups;
  // The bound i + 1 < size stops before an odd last line, so a lone code line is dropped rather
  // than read past the end. A code line that fails to parse is reported with its 1-based line
  // number, and its group is still kept so that later checks run on the rest.
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    int code = -1;
    EXPECT_TRUE(ParseCodeLine(lines[i], code)) << "line " << i + 1 << ": '" << lines[i] << "'";
    groups.emplace_back(code, lines[i + 1]);
  }
  return groups;
}

std::vector<Record> TemplateRecords() {
  std::vector<Record> records;
  for (const auto& g : TemplateGroups()) {
    // Each code-0 group opens a record typed by its value. Groups before the first code-0 group
    // belong to no record and are dropped.
    if (g.first == 0)
      records.push_back({g.second, {}});
    else if (!records.empty())
      records.back().Groups.push_back(g);
  }
  return records;
}

// The records of one section, between its SECTION and ENDSEC.
std::vector<Record> SectionRecords(const std::string& name) {
  std::vector<Record> out;
  bool inside = false;
  // A SECTION record sets inside from its code-2 name and is skipped itself. ENDSEC clears inside
  // before the push, so neither framing record is returned. A SECTION with no code-2 group never
  // matches.
  for (const auto& r : TemplateRecords()) {
    if (r.Type == "SECTION") {
      inside = r.Find(2) && *r.Find(2) == name;
      continue;
    }
    if (r.Type == "ENDSEC") inside = false;
    if (inside) out.push_back(r);
  }
  return out;
}

TEST(DxfTemplate, LengthAndFramingLines) {
  const auto& lines = DxfTemplateLines();
  // 932 lines make 466 code/value groups.
  ASSERT_EQ(lines.size(), 932u);
  const std::vector<std::string> first = {"  0", "SECTION", "  2", "HEADER",
                                          "  9", "$ACADVER", "  1", "AC1009"};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), first);
  const std::vector<std::string> last = {"  0", "ENDSEC", "  0", "EOF"};
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()), last);
  const std::vector<std::string> entitiesOpen = {"  0", "SECTION", "  2", "ENTITIES"};
  EXPECT_EQ(std::vector<std::string>(lines.end() - 8, lines.end() - 4), entitiesOpen);
  // No line may contain CR or LF, so the list holds bare line texts.
  for (const auto& l : lines) EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos);
}

TEST(DxfTemplate, CodeLinesAlternateWithValueLines) {
  const auto& lines = DxfTemplateLines();
  // An even count means every code line has a value line after it.
  ASSERT_EQ(lines.size() % 2, 0u);
  for (size_t i = 0; i < lines.size(); i += 2) {
    int code = -1;
    EXPECT_TRUE(ParseCodeLine(lines[i], code)) << "line " << i + 1 << ": '" << lines[i] << "'";
  }
  // Integer values are right-aligned in six characters.
  for (const auto& [code, value] : TemplateGroups()) {
    if (!IsIntegerCode(code)) continue;
    SCOPED_TRACE("group " + std::to_string(code) + " '" + value + "'");
    // For example "     1" has size 6, its first digit is at 5, and it parses to 1. The ASSERT
    // ends the test at the first value of the wrong width.
    ASSERT_EQ(value.size(), 6u);
    const size_t first = value.find_first_not_of(' ');
    ASSERT_NE(first, std::string::npos);
    int n = 0;
    auto [p, ec] = std::from_chars(value.data() + first, value.data() + value.size(), n);
    EXPECT_TRUE(ec == std::errc() && p == value.data() + value.size());
  }
}

TEST(DxfTemplate, HeaderVariables) {
  std::vector<std::string> names;
  std::vector<std::vector<Group>> values;
  // The scan stops at the first ENDSEC, which closes HEADER. Each code-9 group names a variable,
  // and the groups after it, up to the next code 9, are that variable's values. The leading
  // SECTION and HEADER groups come before any name and are skipped.
  for (const auto& g : TemplateGroups()) {
    if (g.first == 0 && g.second == "ENDSEC") break;
    if (g.first == 9) {
      names.push_back(g.second);
      values.emplace_back();
    } else if (!names.empty()) {
      values.back().push_back(g);
    }
  }
  ASSERT_EQ(names.size(), 133u);
  EXPECT_EQ(names.front(), "$ACADVER");
  EXPECT_EQ(names.back(), "$PSLTSCALE");
  // The set being the same size as the list means no variable is named twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const auto& v : values) EXPECT_FALSE(v.empty());

  const struct {
    const char* name;
    std::vector<Group> groups;
  } expected[] = {
      {"$ACADVER", {{1, "AC1009"}}},
      {"$LIMMIN", {{10, "0.0"}, {20, "0.0"}}},
      {"$LIMMAX", {{10, "420.0"}, {20, "297.0"}}},
      {"$DIMSTYLE", {{2, "ISO-25"}}},
      {"$CLAYER", {{8, "0"}}},
      {"$HANDLING", {{70, "     1"}}},
      {"$HANDSEED", {{5, "C6"}}},
  };
  // Finds the first variable with the expected name and stops the test if it is missing. Its value
  // groups must match exactly and in order, so "     1" has to keep its padding.
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    size_t i = 0;
    while (i < names.size() && names[i] != e.name) ++i;
    ASSERT_LT(i, names.size());
    EXPECT_EQ(values[i], e.groups);
  }
}

TEST(DxfTemplate, SectionsTablesAndBlocksAreBalanced) {
  const auto records = TemplateRecords();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().Type, "EOF");

  std::vector<std::string> sections, tables;
  std::string section, table, block;
  int tableEntries = 0, declaredEntries = 0;
  // The last record is left out here, having been checked as EOF above. section, table and block
  // hold the names of the open frames, and empty means none is open, so each opener needs its slot
  // empty and each closer needs it filled.
  for (size_t i = 0; i + 1 < records.size(); ++i) {
    const Record& r = records[i];
    SCOPED_TRACE("record " + std::to_string(i) + " " + r.Type);
    if (r.Type == "SECTION") {
      ASSERT_TRUE(section.empty());
      ASSERT_NE(r.Find(2), nullptr);
      section = *r.Find(2);
      sections.push_back(section);
    } else if (r.Type == "ENDSEC") {
      ASSERT_FALSE(section.empty());
      EXPECT_TRUE(table.empty());
      EXPECT_TRUE(block.empty());
      section.clear();
    } else if (r.Type == "TABLE") {
      ASSERT_EQ(section, "TABLES");
      ASSERT_TRUE(table.empty());
      ASSERT_NE(r.Find(2), nullptr);
      ASSERT_NE(r.Find(70), nullptr);
      table = *r.Find(2);
      tables.push_back(table);
      // std::stoi skips leading blanks, so a count written as "     1" gives 1. The number of
      // entries counted up to ENDTAB must equal this declared code-70 count.
      declaredEntries = std::stoi(*r.Find(70));
      tableEntries = 0;
    } else if (r.Type == "ENDTAB") {
      ASSERT_FALSE(table.empty());
      EXPECT_EQ(tableEntries, declaredEntries) << table;
      table.clear();
    } else if (r.Type == "BLOCK") {
      ASSERT_EQ(section, "BLOCKS");
      ASSERT_TRUE(block.empty());
      ASSERT_NE(r.Find(2), nullptr);
      block = *r.Find(2);
    } else if (r.Type == "ENDBLK") {
      ASSERT_FALSE(block.empty());
      block.clear();
    } else if (section == "TABLES") {
      ASSERT_FALSE(table.empty());
      EXPECT_EQ(r.Type, table);
      ++tableEntries;
    } else {
      // Outside TABLES only framing records may appear, so BLOCKS may hold nothing between BLOCK
      // and ENDBLK, and HEADER holds no code-0 records at all.
      ADD_FAILURE() << "stray record in section '" << section << "'";
    }
  }
  EXPECT_TRUE(section.empty());
  EXPECT_EQ(sections, (std::vector<std::string>{"HEADER", "TABLES", "BLOCKS", "ENTITIES"}));
  EXPECT_EQ(tables, (std::vector<std::string>{"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS",
                                              "APPID", "DIMSTYLE"}));
  EXPECT_TRUE(SectionRecords("ENTITIES").empty());
}

TEST(DxfTemplate, TableEntries) {
  const struct {
    const char* type;
    const char* name;
    std::vector<Group> groups;
  } expected[] = {
      {"VPORT", "*ACTIVE", {}},
      {"LTYPE", "CONTINUOUS", {{3, "Solid line"}}},
      {"LAYER", "0", {{62, "     7"}, {6, "CONTINUOUS"}}},
      {"STYLE", "STANDARD", {{3, "txt"}}},
      {"APPID", "ACAD", {}},
      {"DIMSTYLE", "ISO-25", {}},
  };
  const auto records = SectionRecords("TABLES");
  for (const auto& e : expected) {
    SCOPED_TRACE(std::string(e.type) + " " + e.name);
    const Record* entry = nullptr;
    // A later record with the same type and name replaces an earlier match. Only the groups listed
    // are compared, so an entry with an empty list only has to exist.
    for (const auto& r : records)
      if (r.Type == e.type && r.Find(2) && *r.Find(2) == e.name) entry = &r;
    ASSERT_NE(entry, nullptr);
    for (const auto& [code, value] : e.groups) {
      ASSERT_NE(entry->Find(code), nullptr) << code;
      EXPECT_EQ(*entry->Find(code), value) << code;
    }
  }
}

TEST(DxfTemplate, BlockHandlesAreUniqueAndBelowTheSeed) {
  const auto records = SectionRecords("BLOCKS");
  std::vector<std::pair<std::string, std::string>> endHandles;  // block name, ENDBLK handle
  std::set<unsigned> handles;
  std::string block;
  for (const auto& r : records) {
    // Every record in BLOCKS, including ENDBLK, must carry a code-5 handle.
    ASSERT_NE(r.Find(5), nullptr) << r.Type;
    unsigned h = 0;
    const std::string& text = *r.Find(5);
    // Handles are read as hexadecimal, so "B4" gives 180.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), h, 16);
    ASSERT_TRUE(ec == std::errc() && p == text.data() + text.size()) << text;
    EXPECT_TRUE(handles.insert(h).second) << text;
    // Every handle must lie below 0xC6, the $HANDSEED value checked in HeaderVariables.
    EXPECT_LT(h, 0xC6u) << text;
    // block holds the name of the last BLOCK seen, which pairs each ENDBLK handle with its block.
    if (r.Type == "BLOCK") block = *r.Find(2);
    if (r.Type == "ENDBLK") endHandles.emplace_back(block, text);
  }
  EXPECT_EQ(endHandles, (std::vector<std::pair<std::string, std::string>>{
                            {"$MODEL_SPACE", "B4"}, {"$PAPER_SPACE", "B0"}}));
}

}  // namespace
