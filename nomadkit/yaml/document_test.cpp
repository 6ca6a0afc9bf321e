#include "nomadkit/yaml/document.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "nomadkit/yaml/test_print.h"
#include "nomadkit/yaml/writer.h"

namespace nomadkit::yaml {
namespace {

// The generic value of the first document, or the parse error's text.
struct Read {
  Value value;
  std::string error;
};

Read ReadValue(std::string_view text) {
  auto [doc, err] = Parse(text);
  if (err) return {Value(), err.message()};
  if (doc->root == nullptr) return {Value(), "<no document>"};
  return {ToValue(*doc->root), ""};
}

Value T(const char* s) { return Value::Text(s); }

TEST(ParseTest, NoDocument) {
  for (const char* text : {"", "\n\n", "# only a comment\n", "  \n# two\n# comments\n"}) {
    auto [doc, err] = Parse(text);
    ASSERT_FALSE(err) << err.message();
    EXPECT_EQ(doc->root, nullptr) << text;
  }
}

TEST(ParseTest, NodesKeepLineTagAndStyle) {
  auto [doc, err] = Parse("a: 1\nb:\n  - 'x'\n  - |\n    y\nc: !!str 5\n");
  ASSERT_FALSE(err) << err.message();
  const Node& root = *doc->root;
  ASSERT_EQ(root.kind, Node::Kind::kMapping);
  ASSERT_EQ(root.entries.size(), 3u);
  EXPECT_EQ(root.entries[0].second->tag, "!!int");
  EXPECT_EQ(root.entries[0].second->line, 1);
  const Node& b = *root.entries[1].second;
  EXPECT_EQ(b.tag, "!!seq");
  EXPECT_EQ(b.line, 3);
  EXPECT_EQ(b.items[0]->style, Style::kSingleQuoted);
  EXPECT_EQ(b.items[1]->style, Style::kLiteral);
  EXPECT_EQ(b.items[1]->text, "y\n");
  EXPECT_EQ(b.items[1]->line, 4);
  EXPECT_EQ(root.entries[2].second->value, T("5"));
  EXPECT_EQ(root.entries[2].second->line, 6);
}

// Where each scalar is written, in characters: its own text with quotes or
// block header, not the anchor or tag before it; a value left out has none.
TEST(ParseTest, ScalarPositions) {
  const std::string text =
      "\xEF\xBB\xBF\xC3\xA4: &a !!str 'x'\nb: |\n  y\nc: *a\nd:\ne: &e\nf: !t\n  g\n";
  auto [doc, err] = Parse(text);
  ASSERT_FALSE(err) << err.message();
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (const auto& [k, v] : doc->root->written) spans.emplace_back(v->start, v->end);
  // "a: " (3 characters: the mark is not counted, the umlaut one), then
  // "&a !!str " before 'x'.
  EXPECT_EQ(spans, (std::vector<std::pair<std::size_t, std::size_t>>{
                       {12, 15}, {19, 25}, {12, 15}, {33, 33}, {39, 39}, {48, 49}}));
}

// A broken text keeps what was read before the error, open collections
// closed, and the error Parse gives.
TEST(ParseTest, UntilError) {
  const char text[] = "a: {b: [1, 2], c: x}\nd: [3, 4, }\ne: 5\n";
  PartialDocument p = ParseUntilError(text);
  EXPECT_EQ(p.err.message(), Parse(text).err.message());
  ASSERT_TRUE(p.err);
  ASSERT_NE(p.doc->root, nullptr);
  EXPECT_EQ(ToValue(*p.doc->root),
            Value::MakeMap({{T("a"), Value::MakeMap({{T("b"), Value::MakeList({Value::Int(1), Value::Int(2)})},
                                                     {T("c"), T("x")}})},
                            {T("d"), Value::MakeList({Value::Int(3), Value::Int(4)})}}));
  EXPECT_GE(p.read_to, 29u);  // past "4"

  PartialDocument whole = ParseUntilError("a: 1\n");
  EXPECT_FALSE(whole.err);
  ASSERT_NE(whole.doc->root, nullptr);
  EXPECT_EQ(ToValue(*whole.doc->root), Value::MakeMap({{T("a"), Value::Int(1)}}));
}

// Every document, for looking at all a file holds: the first one's root,
// the nodes of all, anchors known within their own document only.
TEST(ParseTest, AllDocumentsUntilError) {
  PartialDocument all = ParseAllUntilError("a: &x 1\n---\nb: 2\n---\nc: *x\n");
  EXPECT_EQ(all.err.message(), "yaml: unknown anchor 'x' referenced");
  ASSERT_NE(all.doc->root, nullptr);
  EXPECT_EQ(ToValue(*all.doc->root), Value::MakeMap({{T("a"), Value::Int(1)}}));
  std::vector<std::string> scalars;
  for (const auto& n : all.doc->nodes) {
    if (n->kind == Node::Kind::kScalar) scalars.push_back(n->text);
  }
  EXPECT_EQ(scalars, (std::vector<std::string>{"a", "1", "b", "2", "c"}));
}

TEST(ParseTest, QuotedAndBlockScalarsAreTexts) {
  Read r = ReadValue("- '1'\n- \"true\"\n- |-\n  ~\n- >-\n  12\n- ! 12\n- 12\n");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.value, Value::MakeList({T("1"), T("true"), T("~"), T("12"), T("12"), Value::Int(12)}));
}

TEST(ParseTest, LaterDuplicateKeyWins) {
  Read r = ReadValue("a: 1\nb: 2\na: 3\n");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.value, Value::MakeMap({{T("a"), Value::Int(3)}, {T("b"), Value::Int(2)}}));
  // Keys are the same when their values are: 1 and 0x1 are one integer key,
  // the text "1" another.
  r = ReadValue("1: a\n0x1: b\n'1': c\n");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.value, Value::MakeMap({{Value::Int(1), T("b")}, {T("1"), T("c")}}));
}

TEST(ParseTest, OnlyTheFirstDocumentCounts) {
  Read r = ReadValue("a: 1\n---\na: 2\n");
  EXPECT_EQ(r.value, Value::MakeMap({{T("a"), Value::Int(1)}}));
  // Not even parsed: a syntax error there goes unnoticed.
  r = ReadValue("---\na: 1\n...\n--- [\n");
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.value, Value::MakeMap({{T("a"), Value::Int(1)}}));
}

TEST(ParseTest, ByteOrderMarks) {
  const std::string utf8 = "a: \xC3\xA4\n";
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (char c : std::string("a: ")) le += {c, '\0'}, be += {'\0', c};
  le += {'\xE4', '\0', '\n', '\0'};
  be += {'\0', '\xE4', '\0', '\n'};
  Value want = Value::MakeMap({{T("a"), T("\xC3\xA4")}});
  for (const std::string& text : {utf8, "\xEF\xBB\xBF" + utf8, le, be}) {
    Read r = ReadValue(text);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.value, want);
  }
}

TEST(ParseTest, AliasesShareTheirNode) {
  auto [doc, err] = Parse("a: &x [1, 2]\nb: *x\nc: &s text\nd: *s\n");
  ASSERT_FALSE(err) << err.message();
  const auto& e = doc->root->entries;
  EXPECT_EQ(e[0].second, e[1].second);
  EXPECT_EQ(e[2].second, e[3].second);
  Value v = ToValue(*doc->root);
  EXPECT_EQ(v.as_map()[0].second.identity(), v.as_map()[1].second.identity());
}

TEST(ParseTest, MergeKey) {
  const char* text =
      "base: &base {a: 1, b: 2}\n"
      "more: &more {b: 20, c: 30}\n"
      "one:\n  <<: *base\n  c: 3\n"
      "own_wins:\n  a: 10\n  <<: *base\n"
      "first_wins:\n  <<: [*more, *base]\n"
      "quoted:\n  '<<': *base\n";
  Read r = ReadValue(text);
  ASSERT_EQ(r.error, "");
  auto m = [](std::initializer_list<std::pair<const char*, int>> kv) {
    Value::Map out;
    for (auto [k, v] : kv) out.emplace_back(T(k), Value::Int(v));
    return Value::MakeMap(out);
  };
  EXPECT_EQ(*r.value.Find("one"), m({{"a", 1}, {"b", 2}, {"c", 3}}));
  EXPECT_EQ(*r.value.Find("own_wins"), m({{"a", 10}, {"b", 2}}));
  EXPECT_EQ(*r.value.Find("first_wins"), m({{"a", 1}, {"b", 20}, {"c", 30}}));
  EXPECT_EQ(*r.value.Find("quoted"), Value::MakeMap({{T("<<"), m({{"a", 1}, {"b", 2}})}}));
}

struct ErrorCase {
  std::string text;
  std::string error;
};

TEST(ParseTest, Errors) {
  const ErrorCase cases[] = {
      {"a: 1\nb: @x\n", "yaml: line 2: found character that cannot start any token"},
      {"a: b: c\n", "yaml: line 1: mapping values are not allowed in this context"},
      {"a: *nope\n", "yaml: unknown anchor 'nope' referenced"},
      // An alias inside its own anchor's node: no cycles.
      {"a: &x [*x]\n", "yaml: unknown anchor 'x' referenced"},
      {"a:\n  <<: 5\n", "yaml: line 2: map merge requires map or sequence of maps as the value"},
      {"a:\n  <<: [{x: 1}, 2]\n", "yaml: line 2: map merge requires map or sequence of maps as the value"},
      {"? [a]\n: 1\n", "yaml: line 1: invalid map key: a sequence"},
      {std::string("a: 1\nb: \"x\0y\"\n", 14), "yaml: line 2: control characters are not allowed (#x0)"},
      {std::string("a: 1\nb: x\0\n", 11), "yaml: line 2: control characters are not allowed (#x0)"},
      {"a: \xC3\x28\n", "yaml: line 1: invalid trailing UTF-8 octet"},
      {"a: 1\nb: \xFF\n", "yaml: line 2: invalid leading UTF-8 octet"},
      {"\xFF\xFE" "a\0:\0", "yaml: incomplete UTF-16 character"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadValue(c.text).error, c.error) << c.text;
  }
}

// Hostile inputs: each must end in a clear error or a small tree, quickly,
// with no stack overflow and no runaway memory.

TEST(HostileTest, BillionLaughsIsSharedNotExpanded) {
  std::string text = "a0: &a0 [lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
  for (int i = 1; i <= 30; ++i) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict, its bug
    // 105329) on "a" + std::string.
    std::string prev = "*a";
    prev += std::to_string(i - 1);
    text += "a";
    text += std::to_string(i) + ": &a" + std::to_string(i) + " [" + prev;
    for (int k = 0; k < 8; ++k) text += ", " + prev;
    text += "]\n";
  }
  auto [doc, err] = Parse(text);
  ASSERT_FALSE(err) << err.message();
  EXPECT_LT(doc->nodes.size(), 400u);
  Value v = ToValue(*doc->root);  // shared, so as small as the text
  // Writing it out would expand 9^30 items: refused with a clear error.
  auto [out, werr] = Write(v);
  EXPECT_EQ(werr.message().rfind("yaml: value too large to write", 0), 0u) << werr.message();
}

TEST(HostileTest, MergeBombIsRefused) {
  std::string text = "m0: &m0 {";
  for (int i = 0; i < 1000; ++i) text += (i ? ", k" : "k") + std::to_string(i) + ": 1";
  text += "}\nl: [";
  for (int i = 0; i < 5000; ++i) text += (i ? ", " : "") + std::string("{<<: [*m0, *m0]}");
  text += "]\n";
  auto [doc, err] = Parse(text);
  EXPECT_EQ(err.message(), "yaml: line 2: document contains excessive merging");
}

TEST(HostileTest, DeepNestingIsBounded) {
  const std::string limit = std::to_string(kMaxDepth);
  struct Case {
    std::string text;
  } const cases[] = {
      {std::string(100000, '[')},
      {std::string(100000, '{')},
      {[] {
        std::string s;
        for (int i = 0; i < 1000; ++i) s += std::string(static_cast<std::size_t>(i), ' ') + "k:\n";
        return s;
      }()},
      {[] {
        std::string s;
        for (int i = 0; i < 1000; ++i) s += std::string(static_cast<std::size_t>(i), ' ') + "-\n";
        return s;
      }()},
  };
  for (const auto& c : cases) {
    std::string err = ReadValue(c.text).error;
    EXPECT_NE(err.find("exceeded max depth of " + limit), std::string::npos) << err;
    EXPECT_EQ(err.rfind("yaml: line ", 0), 0u) << err;
  }
}

TEST(HostileTest, DepthThroughAliasesIsBounded) {
  // Each anchor nests the previous one 100 levels deeper: no single node in
  // the text is deep, the tree reached through the aliases is.
  std::string text;
  for (int i = 0; i < 5; ++i) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict, its bug
    // 105329) on "a" + std::string.
    text += "a";
    text += std::to_string(i) + ": &a" + std::to_string(i) + " " + std::string(100, '[');
    if (i == 0) {
      text += "x";
    } else {
      text += "*a";
      text += std::to_string(i - 1);
    }
    text += std::string(100, ']') + "\n";
  }
  EXPECT_NE(ReadValue(text).error.find("exceeded max depth of"), std::string::npos);
}

TEST(HostileTest, JustBelowTheDepthLimitWorks) {
  const int depth = kMaxDepth - 1;
  std::string text = std::string(depth, '[') + "x" + std::string(depth, ']') + "\n";
  Read r = ReadValue(text);
  ASSERT_EQ(r.error, "");
  auto [out, err] = Write(r.value);
  ASSERT_FALSE(err) << err.message();
  Read back = ReadValue(out);
  ASSERT_EQ(back.error, "");
  EXPECT_EQ(back.value, r.value);
}

TEST(HostileTest, LargeInput) {
  std::string big = "a: '" + std::string(kMaxInputBytes, 'x') + "'\n";
  EXPECT_EQ(ReadValue(big).error,
            "yaml: input too large: more than " + std::to_string(kMaxInputBytes) + " bytes");
  // Large but allowed: many entries read in reasonable time.
  std::string many;
  for (int i = 0; i < 100000; ++i) many += "key" + std::to_string(i) + ": value\n";
  Read r = ReadValue(many);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.value.as_map().size(), 100000u);
}

// A scalar that cannot take its tag is read all the same; only reading its
// value, by way of TagError, fails, with the reader's text and line.
TEST(ParseTest, TagThatDoesNotFitFailsWhereRead) {
  auto [doc, err] = Parse("a: 1\nb: [x, !!int abc]\n");
  ASSERT_FALSE(err) << err.message();
  const Node& b = *doc->root->entries[1].second;
  EXPECT_EQ(b.items[1]->error, "cannot decode !!str `abc` as a !!int");
  EXPECT_EQ(TagError(b).message(), "yaml: line 2: cannot decode !!str `abc` as a !!int");
  EXPECT_FALSE(TagError(*doc->root->entries[0].second));
}

// Every document up to the first error; the error tells whether it stops the
// first one.
TEST(ParseTest, AllDocumentsAndWhereTheErrorIs) {
  PartialDocument later = ParseAllUntilError("a: 1\n---\nb: [\n");
  EXPECT_TRUE(later.err);
  EXPECT_FALSE(later.err_in_first);
  EXPECT_EQ(later.doc->root->entries.size(), 1u);
  PartialDocument first = ParseAllUntilError("a: 1\nb: *nope\n");
  EXPECT_TRUE(first.err_in_first);
  EXPECT_EQ(first.err_at, 8u);  // the alias
}

}  // namespace
}  // namespace nomadkit::yaml
