#pragma once
// The data forms of a syntax tree: one walk over the model's descriptors, written once, that
// streams a node into a sink. Three sinks give the three forms:
//   - the compact JSON text (keys in declaration order), appended to one output buffer;
//   - the JSON value (JsonValue; objects keep their keys in byte order);
//   - the Python dict (python/src/node_dict.*).
//
// The shape of the walk:
//   node             {kind_name: payload}; a kind without fields gives null, a kind whose payload
//                    is a single child node gives the child's own node object
//   record           {field: value, ...} in declaration order; a field annotated `@skip(rule)` in
//                    the schema is left out when its value is absent / empty / false / true
//   optional         null when absent;  list  [a, b];  pair, triple  a tuple (an array in JSON)
//   text             string;  char  one-character string;  flag  true/false;  integers  numbers
//   unit-only enum   its CamelCase variant name (snake_case for an enum declared `@snake`)
//   enum with data   externally tagged by default: "Name" for a variant without data,
//                    {"Name": value} for one value, {"Name": [values]} for several,
//                    {"Name": {fields}} for named fields;
//                    `@tag(key)`: internally tagged, {key: "snake_name", fields...}; a variant
//                    that holds a single node puts the node's kind entry beside the tag;
//                    `@adjacent(tag, content)`: {tag: "snake_name", content: value}
//
// Every level of the tree runs behind the stack guard, so deep trees write without overflowing.
#include <cstdint>
#include <string>
#include <string_view>

#include "ast/ast.hpp"
#include "core/json_value.hpp"

namespace zsql {

// The receiver of a written node. Containers open and close in a properly nested order; inside an
// object every value is preceded by key(). A sink that fails sets failed(); the walk then stops
// as soon as it notices (at the latest at the next node) and the request reports failure.
class NodeSink {
 public:
  virtual ~NodeSink() = default;
  virtual void begin_object() = 0;
  virtual void key(std::string_view name) = 0;
  virtual void end_object() = 0;
  // `size` is the number of items that follow.
  virtual void begin_array(std::size_t size) = 0;
  virtual void end_array() = 0;
  // A pair or a triple: an array unless the sink has a tuple of its own.
  virtual void begin_tuple(std::size_t size) { begin_array(size); }
  virtual void end_tuple() { end_array(); }
  virtual void null() = 0;
  virtual void boolean(bool value) = 0;
  virtual void int64(std::int64_t value) = 0;
  virtual void uint64(std::uint64_t value) = 0;
  virtual void string(std::string_view text) = 0;
  virtual bool failed() const { return false; }
};

// Writes one node, {kind_name: payload}. False when the sink failed or the stack guard could not
// get a stack segment (the sink then holds an unfinished value).
bool write_node(const Expression& node, NodeSink& sink);
// The tagged form: {tag_key: tag_value, kind_name: payload}, the tag entry first.
bool write_node_tagged(const Expression& node, std::string_view tag_key, std::string_view tag_value,
                       NodeSink& sink);
// A data type alone, in its internally tagged form.
bool write_data_type(const DataType& type, NodeSink& sink);

// The compact JSON text of a node, appended to `out`. On failure `out` holds an unfinished text.
bool append_node_json_text(const Expression& node, std::string& out);
bool append_node_json_text_tagged(const Expression& node, std::string_view tag_key, std::string_view tag_value,
                                  std::string& out);
std::string node_json_text(const Expression& node);

// The JSON value of a node; a null value when the walk failed (only for want of a stack segment).
JsonValue node_json_value(const Expression& node);
JsonValue node_json_value_tagged(const Expression& node, std::string_view tag_key, std::string_view tag_value);

// A sink that appends compact JSON text.
class JsonTextSink final : public NodeSink {
 public:
  explicit JsonTextSink(std::string& out) noexcept : out_(out) {}
  void begin_object() override {
    sep();
    out_.push_back('{');
    first_ = true;
  }
  void key(std::string_view name) override {
    sep();
    append_json_string(out_, name);
    out_.push_back(':');
    first_ = true;
  }
  void end_object() override {
    out_.push_back('}');
    first_ = false;
  }
  void begin_array(std::size_t) override {
    sep();
    out_.push_back('[');
    first_ = true;
  }
  void end_array() override {
    out_.push_back(']');
    first_ = false;
  }
  void null() override { scalar("null"); }
  void boolean(bool value) override { scalar(value ? "true" : "false"); }
  void int64(std::int64_t value) override {
    sep();
    append_json_int(out_, value);
    first_ = false;
  }
  void uint64(std::uint64_t value) override {
    sep();
    append_json_uint(out_, value);
    first_ = false;
  }
  void string(std::string_view text) override {
    sep();
    append_json_string(out_, text);
    first_ = false;
  }

 private:
  // A comma before every item but the first of its container; a value right after its key takes
  // none (key() leaves first_ set).
  void sep() {
    if (!first_) out_.push_back(',');
  }
  void scalar(std::string_view text) {
    sep();
    out_.append(text);
    first_ = false;
  }
  std::string& out_;
  bool first_ = true;
};

}  // namespace zsql
