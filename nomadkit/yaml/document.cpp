#include "nomadkit/yaml/document.h"

#include <yaml.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "nomadkit/yaml/resolve.h"

namespace nomadkit::yaml {
namespace {

Error At(int line, std::string_view problem) {
  if (line <= 0) return Error("yaml: " + std::string(problem));
  return Error("yaml: line " + std::to_string(line) + ": " + std::string(problem));
}

Error TooDeep(int line) { return At(line, "exceeded max depth of " + std::to_string(kMaxDepth)); }

// A tag letter followed by a text. Built by appending: GCC 12 takes
// "i" + std::string for an overlapping copy and warns falsely (-Wrestrict,
// its bug 105329).
std::string Tagged(char tag, std::string_view text) {
  std::string out(1, tag);
  out += text;
  return out;
}

// What makes two keys of one mapping the same key: kind and value.
std::string KeyIdentity(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::kNull:
      return "n";
    case Value::Kind::kBool:
      return v.as_bool() ? "b1" : "b0";
    case Value::Kind::kInt:
      return Tagged('i', std::to_string(v.as_int()));
    case Value::Kind::kUint:
      return Tagged('u', std::to_string(v.as_uint()));
    case Value::Kind::kFloat:
      return Tagged('f', std::to_string(std::bit_cast<std::uint64_t>(v.as_float())));
    case Value::Kind::kText:
      return Tagged('s', v.as_text());
    default:
      return "";  // collection keys are refused before this is asked
  }
}

std::string_view Text(const yaml_char_t* p) {
  return p == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(p));
}

class Parser {
 public:
  Parser() { yaml_parser_initialize(&parser_); }
  ~Parser() { yaml_parser_delete(&parser_); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  yaml_parser_t* get() { return &parser_; }

 private:
  yaml_parser_t parser_;
};

// An event or token that libyaml fills in and whose contents it frees.
template <class T, void (*Delete)(T*)>
class LibyamlItem {
 public:
  LibyamlItem() { std::memset(&item_, 0, sizeof item_); }
  ~LibyamlItem() { Delete(&item_); }
  LibyamlItem(const LibyamlItem&) = delete;
  LibyamlItem& operator=(const LibyamlItem&) = delete;
  T* get() { return &item_; }
  const T& operator*() const { return item_; }

 private:
  T item_;
};

using Event = LibyamlItem<yaml_event_t, yaml_event_delete>;
using Token = LibyamlItem<yaml_token_t, yaml_token_delete>;

// Where a scalar's own text starts when an anchor or tag stands in front of
// it: an event spans the node's properties too, a scanner's scalar token only
// the scalar. A second scanner runs over the same input, in step with the
// events, only as far as the events asked for so far.
class ScalarStarts {
 public:
  explicit ScalarStarts(std::string_view input) {
    yaml_parser_set_input_string(scanner_.get(), reinterpret_cast<const unsigned char*>(input.data()),
                                 input.size());
  }

  // The start of the scalar token that ends at end; end itself when none
  // does (the properties of a value left out). Asked in increasing order.
  std::size_t Find(std::size_t end) {
    while (!done_ && (!seen_ || last_end_ < end)) {
      Token t;
      if (!yaml_parser_scan(scanner_.get(), t.get()) || (*t).type == YAML_STREAM_END_TOKEN) {
        done_ = true;
      } else if ((*t).type == YAML_SCALAR_TOKEN) {
        seen_ = true;
        last_start_ = (*t).start_mark.index;
        last_end_ = (*t).end_mark.index;
      }
    }
    return seen_ && last_end_ == end ? last_start_ : end;
  }

 private:
  Parser scanner_;
  bool done_ = false;
  bool seen_ = false;
  std::size_t last_start_ = 0;
  std::size_t last_end_ = 0;
};

class Builder {
 public:
  explicit Builder(std::string_view input, bool all_documents = false)
      : input_(input), all_documents_(all_documents) {}

  Result<std::unique_ptr<Document>> Run();
  PartialDocument RunUntilError();

 private:
  struct Frame {
    Node* node;
    std::string anchor;
    const Node* key = nullptr;  // of a mapping, waiting for its value
    std::vector<std::pair<const Node*, const Node*>> pairs;  // a mapping's, as written
  };

  Error Build();
  void CloseOpen();
  Error ParserError();
  Node* NewNode(Node::Kind kind, const yaml_event_t& e);
  Error OnScalar(const yaml_event_t& e);
  Error OnAlias(const yaml_event_t& e);
  Error OnStart(Node::Kind kind, const yaml_event_t& e, const yaml_char_t* anchor,
                const yaml_char_t* tag);
  Error OnEnd();
  Error BuildEntries(Frame& f);
  Error Attach(const Node* n);
  void Register(std::string_view anchor, const Node* n) {
    if (!anchor.empty()) anchors_[std::string(anchor)] = n;
  }

  std::string_view input_;
  bool all_documents_;
  Parser parser_;
  std::unique_ptr<Document> doc_ = std::make_unique<Document>();
  std::vector<Frame> stack_;
  std::unordered_map<std::string, const Node*> anchors_;
  std::size_t merged_ = 0;
  std::size_t read_to_ = 0;
  std::size_t err_at_ = 0;
  int documents_ended_ = 0;
  std::unique_ptr<ScalarStarts> starts_;  // made when first needed
};

Error Builder::ParserError() {
  const yaml_parser_t& p = *parser_.get();
  err_at_ = p.problem_mark.index;
  std::string problem = p.problem != nullptr ? p.problem : "cannot read the input";
  if (p.error == YAML_MEMORY_ERROR) return Error("yaml: out of memory");
  if (p.error == YAML_READER_ERROR) {
    // The reader knows only a byte offset; in UTF-8 input the line follows.
    int line = 0;
    bool utf16 = input_.size() >= 2 && ((input_[0] == '\xFF' && input_[1] == '\xFE') ||
                                        (input_[0] == '\xFE' && input_[1] == '\xFF'));
    if (!utf16) {
      std::size_t end = std::min(p.problem_offset, input_.size());
      line = 1 + static_cast<int>(std::count(input_.begin(), input_.begin() + end, '\n'));
      // In characters, as every other position.
      err_at_ = static_cast<std::size_t>(std::count_if(
          input_.begin(), input_.begin() + end, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    } else {
      err_at_ = 0;
    }
    if (p.problem_value != -1 && problem == "control characters are not allowed") {
      // Name the character: a NUL byte is the usual cause.
      char buf[32];
      std::snprintf(buf, sizeof buf, " (#x%X)", static_cast<unsigned>(p.problem_value));
      problem += buf;
    }
    return At(line, problem);
  }
  return At(static_cast<int>(p.problem_mark.line) + 1, problem);
}

Node* Builder::NewNode(Node::Kind kind, const yaml_event_t& e) {
  auto node = std::make_unique<Node>();
  node->kind = kind;
  node->line = static_cast<int>(e.start_mark.line) + 1;
  node->pre = e.start_mark.index;
  Node* raw = node.get();
  doc_->nodes.push_back(std::move(node));
  return raw;
}

Error Builder::OnScalar(const yaml_event_t& e) {
  const auto& s = e.data.scalar;
  Node* n = NewNode(Node::Kind::kScalar, e);
  n->text.assign(reinterpret_cast<const char*>(s.value), s.length);
  n->start = e.start_mark.index;
  n->end = e.end_mark.index;
  if (s.anchor != nullptr || s.tag != nullptr) {
    if (!starts_) starts_ = std::make_unique<ScalarStarts>(input_);
    n->start = starts_->Find(n->end);
  }
  switch (s.style) {
    case YAML_SINGLE_QUOTED_SCALAR_STYLE: n->style = Style::kSingleQuoted; break;
    case YAML_DOUBLE_QUOTED_SCALAR_STYLE: n->style = Style::kDoubleQuoted; break;
    case YAML_LITERAL_SCALAR_STYLE: n->style = Style::kLiteral; break;
    case YAML_FOLDED_SCALAR_STYLE: n->style = Style::kFolded; break;
    default: n->style = Style::kPlain; break;
  }
  std::string_view tag = Text(s.tag);
  if (tag.empty() || tag == "!") {
    // Untagged: a plain scalar is typed, anything quoted or in a block, and
    // the non-specific tag "!", is a text.
    if (n->style == Style::kPlain && tag.empty()) {
      Resolved r = ResolvePlain(n->text);
      n->tag = std::move(r.tag);
      n->value = std::move(r.value);
    } else {
      n->tag = std::string(kStrTag);
      n->value = Value::Text(n->text);
    }
  } else {
    n->tag = ShortTag(tag);
    auto [r, err] = ResolveTagged(n->tag, n->text);
    if (err) {
      // Kept for whoever reads the value: a value nobody reads cannot fail.
      n->error = err.message();
      n->value = Value::Text(n->text);
    } else {
      n->value = std::move(r.value);
      if (r.tag == kMergeTag) n->tag = std::string(kMergeTag);
    }
  }
  n->anchor = std::string(Text(s.anchor));
  Register(n->anchor, n);
  return Attach(n);
}

Error Builder::OnAlias(const yaml_event_t& e) {
  std::string_view name = Text(e.data.alias.anchor);
  doc_->aliased.emplace_back(name);
  auto it = anchors_.find(std::string(name));
  if (it == anchors_.end()) {
    // An anchor counts only once its node is complete, so an alias inside
    // its own anchor's node is unknown too, and the tree has no cycles.
    return Error("yaml: unknown anchor '" + std::string(name) + "' referenced");
  }
  if (it->second->height + static_cast<int>(stack_.size()) > kMaxDepth) {
    return TooDeep(static_cast<int>(e.start_mark.line) + 1);
  }
  return Attach(it->second);
}

Error Builder::OnStart(Node::Kind kind, const yaml_event_t& e, const yaml_char_t* anchor,
                       const yaml_char_t* tag) {
  if (static_cast<int>(stack_.size()) >= kMaxDepth) {
    return TooDeep(static_cast<int>(e.start_mark.line) + 1);
  }
  Node* n = NewNode(kind, e);
  std::string_view t = Text(tag);
  if (t.empty() || t == "!") {
    n->tag = std::string(kind == Node::Kind::kMapping ? kMapTag : kSeqTag);
  } else {
    n->tag = ShortTag(t);
  }
  n->anchor = std::string(Text(anchor));
  stack_.push_back(Frame{n, n->anchor, nullptr, {}});
  return {};
}

Error Builder::BuildEntries(Frame& f) {
  Node* n = f.node;
  n->written = f.pairs;
  const Node* merge = nullptr;
  std::vector<std::pair<const Node*, const Node*>> own;
  own.reserve(f.pairs.size());
  for (const auto& kv : f.pairs) {
    if (kv.first->kind == Node::Kind::kScalar && kv.first->tag == kMergeTag) {
      merge = kv.second;  // a second merge key wins, like any key
    } else {
      own.push_back(kv);
    }
  }
  std::unordered_map<std::string, std::size_t> index;
  auto set = [&](const Node* k, const Node* v) {
    auto [it, fresh] = index.emplace(KeyIdentity(k->value), n->entries.size());
    if (fresh) {
      n->entries.emplace_back(k, v);
    } else {
      n->entries[it->second].second = v;
    }
  };
  if (merge != nullptr) {
    std::vector<const Node*> sources;
    if (merge->kind == Node::Kind::kMapping) {
      sources.push_back(merge);
    } else if (merge->kind == Node::Kind::kSequence) {
      sources = merge->items;
    }
    bool ok = !sources.empty() || merge->kind == Node::Kind::kSequence;
    for (const Node* s : sources) ok = ok && s->kind == Node::Kind::kMapping;
    if (!ok) return At(merge->line, "map merge requires map or sequence of maps as the value");
    // Earlier mappings take precedence over later ones, and the mapping's
    // own keys over all merged ones: set them in the reverse order.
    for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
      merged_ += (*it)->entries.size();
      if (merged_ > kMaxMergedEntries) {
        return At(merge->line, "document contains excessive merging");
      }
      for (const auto& kv : (*it)->entries) set(kv.first, kv.second);
    }
  }
  for (const auto& kv : own) set(kv.first, kv.second);
  return {};
}

Error Builder::OnEnd() {
  Frame f = std::move(stack_.back());
  stack_.pop_back();
  Node* n = f.node;
  int below = 0;
  // A mapping whose merge fails is still attached, as written: a partial
  // document shows it (Parse gives the error only).
  Error merge_err;
  if (n->kind == Node::Kind::kMapping) {
    merge_err = BuildEntries(f);
    for (const auto& kv : merge_err ? n->written : n->entries) {
      below = std::max(below, kv.second->height);
    }
  } else {
    for (const Node* item : n->items) below = std::max(below, item->height);
  }
  n->height = below + 1;
  if (n->height + static_cast<int>(stack_.size()) > kMaxDepth) {
    return TooDeep(n->line);
  }
  if (merge_err) {
    (void)Attach(n);
    return merge_err;
  }
  Register(f.anchor, n);
  return Attach(n);
}

Error Builder::Attach(const Node* n) {
  if (stack_.empty()) {
    if (doc_->root == nullptr) doc_->root = n;
    return {};
  }
  Frame& top = stack_.back();
  if (top.node->kind == Node::Kind::kSequence) {
    top.node->items.push_back(n);
    return {};
  }
  if (top.key == nullptr) {
    if (n->kind != Node::Kind::kScalar) {
      return At(n->line, "invalid map key: a " +
                             std::string(n->kind == Node::Kind::kMapping ? "mapping" : "sequence"));
    }
    top.key = n;
    return {};
  }
  top.pairs.emplace_back(top.key, n);
  top.key = nullptr;
  return {};
}

Result<std::unique_ptr<Document>> Builder::Run() {
  if (Error err = Build()) return {nullptr, err};
  return {std::move(doc_), {}};
}

PartialDocument Builder::RunUntilError() {
  Error err = Build();
  if (err) CloseOpen();
  return {std::move(doc_), err, read_to_, err_at_, err && documents_ended_ == 0};
}

void Builder::CloseOpen() {
  while (!stack_.empty()) {
    stack_.back().key = nullptr;
    // A merge or depth limit leaves the collection out; its parent closes
    // all the same.
    (void)OnEnd();
  }
}

Error Builder::Build() {
  if (input_.size() > kMaxInputBytes) {
    return Error("yaml: input too large: more than " + std::to_string(kMaxInputBytes) + " bytes");
  }
  yaml_parser_set_input_string(parser_.get(),
                               reinterpret_cast<const unsigned char*>(input_.data()),
                               input_.size());
  for (;;) {
    Event ev;
    if (!yaml_parser_parse(parser_.get(), ev.get())) return ParserError();
    const yaml_event_t& e = *ev;
    read_to_ = std::max(read_to_, e.end_mark.index);
    err_at_ = e.start_mark.index;  // where a problem of this event is
    Error err;
    switch (e.type) {
      case YAML_STREAM_END_EVENT:
        return {};
      case YAML_DOCUMENT_END_EVENT:
        ++documents_ended_;
        // Only the first document counts; what follows is not even parsed.
        if (!all_documents_) return {};
        anchors_.clear();
        break;
      case YAML_SCALAR_EVENT:
        err = OnScalar(e);
        break;
      case YAML_ALIAS_EVENT:
        err = OnAlias(e);
        break;
      case YAML_SEQUENCE_START_EVENT:
        err = OnStart(Node::Kind::kSequence, e, e.data.sequence_start.anchor,
                      e.data.sequence_start.tag);
        break;
      case YAML_MAPPING_START_EVENT:
        err = OnStart(Node::Kind::kMapping, e, e.data.mapping_start.anchor,
                      e.data.mapping_start.tag);
        break;
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT:
        err = OnEnd();
        break;
      default:
        break;
    }
    if (err) return err;
  }
}

Value Convert(const Node& n, std::unordered_map<const Node*, Value>& memo) {
  if (n.kind == Node::Kind::kScalar) return n.value;
  if (auto it = memo.find(&n); it != memo.end()) return it->second;
  Value v;
  if (n.kind == Node::Kind::kSequence) {
    Value::List items;
    items.reserve(n.items.size());
    for (const Node* item : n.items) items.push_back(Convert(*item, memo));
    v = Value::MakeList(std::move(items));
  } else {
    Value::Map entries;
    entries.reserve(n.entries.size());
    for (const auto& [k, val] : n.entries) entries.emplace_back(k->value, Convert(*val, memo));
    v = Value::MakeMap(std::move(entries));
  }
  memo.emplace(&n, v);
  return v;
}

}  // namespace

Result<std::unique_ptr<Document>> Parse(std::string_view bytes) { return Builder(bytes).Run(); }

PartialDocument ParseUntilError(std::string_view bytes) { return Builder(bytes).RunUntilError(); }

PartialDocument ParseAllUntilError(std::string_view bytes) {
  return Builder(bytes, true).RunUntilError();
}

Error TagError(const Node& node) {
  std::vector<const Node*> todo{&node};
  std::unordered_map<const Node*, bool> seen;
  while (!todo.empty()) {
    const Node* n = todo.back();
    todo.pop_back();
    if (!seen.emplace(n, true).second) continue;
    if (!n->error.empty()) return At(n->line, n->error);
    // Pushed in reverse, so the first written is looked at first.
    if (n->kind == Node::Kind::kSequence) {
      todo.insert(todo.end(), n->items.rbegin(), n->items.rend());
    } else if (n->kind == Node::Kind::kMapping) {
      for (auto it = n->entries.rbegin(); it != n->entries.rend(); ++it) {
        todo.push_back(it->second);
        todo.push_back(it->first);
      }
    }
  }
  return {};
}

Value ToValue(const Node& node) {
  // Each node is converted once; the recursion is as deep as the node's
  // height, which the parser bounds.
  std::unordered_map<const Node*, Value> memo;
  return Convert(node, memo);
}

}  // namespace nomadkit::yaml
