#pragma once
// Debug texts of the model: a deterministic text naming the type, every field and every variant,
// in a compact one-line form or a pretty indented form. The rules:
//   record            Name { field: value, field: value }      (no fields: Name)
//   variant           like a record with the variant's name; a variant with unnamed values is a
//                     tuple Name(value, value); a unit variant is its name
//   optional          Some(value) / None;  boxed values print as the value itself
//   list              [a, b];  pair / triple  (a, b) / (a, b, c)
//   text              "quoted", with \0 \t \r \n \\ \" and \u{hex} escapes;  char  'c'
//   flag, integer     true / false, decimal
//   node              VariantName(payload text)
// Pretty form: " {\n", "(\n" or "[\n" open a level; every field, value or entry is written four
// spaces further in and followed by ",\n"; the closing bracket goes back to the opening level.
//
// Texts stream into a sink; the only failure is a failed write of the sink, after which nothing
// more is written and the request reports failure.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace zsql {

// The target of a debug text when it is not a std::string.
class DebugSink {
 public:
  virtual ~DebugSink() = default;
  // Writes a piece of text; false when the write failed.
  virtual bool write(std::string_view text) = 0;
};

class DebugFormatter {
 public:
  explicit DebugFormatter(std::string& out, bool pretty = false) noexcept : str_(&out), pretty_(pretty) {}
  explicit DebugFormatter(DebugSink& sink, bool pretty = false) noexcept : sink_(&sink), pretty_(pretty) {}

  bool pretty() const noexcept { return pretty_; }
  // False once a write of the sink failed.
  bool ok() const noexcept { return !failed_; }

  // Writes a piece of text (through the indentation of the pretty form).
  void write(std::string_view text) {
    if (failed_ || text.empty()) return;
    if (!pretty_) {
      emit(text);
      return;
    }
    write_indented(text);
  }

  // One more / one less level of the pretty form's indentation.
  void indent() noexcept { ++depth_; }
  void dedent() noexcept { --depth_; }

 private:
  void emit(std::string_view text) {
    if (str_) {
      str_->append(text);
    } else if (!sink_->write(text)) {
      failed_ = true;
    }
  }
  void write_indented(std::string_view text);

  std::string* str_ = nullptr;
  DebugSink* sink_ = nullptr;
  bool pretty_ = false;
  bool failed_ = false;
  bool at_line_start_ = true;
  std::uint32_t depth_ = 0;
};

// Builder of the record form: Name { a: 1, b: 2 }.
class DebugRecord {
 public:
  DebugRecord(DebugFormatter& f, std::string_view name) : f_(f) { f_.write(name); }
  // Continues a record whose name (and `fields_written` fields) were written earlier.
  static DebugRecord resume(DebugFormatter& f, bool fields_written) { return DebugRecord(f, fields_written); }

  template <class W>
  DebugRecord& field(std::string_view name, W&& write_value) {
    begin_field(name);
    write_value();
    end_field();
    return *this;
  }
  void begin_field(std::string_view name) {
    if (f_.pretty()) {
      if (!has_fields_) f_.write(" {\n");
      f_.indent();
    } else {
      f_.write(has_fields_ ? ", " : " { ");
    }
    f_.write(name);
    f_.write(": ");
  }
  void end_field() {
    if (f_.pretty()) {
      f_.write(",\n");
      f_.dedent();
    }
    has_fields_ = true;
  }
  void finish() {
    if (has_fields_) f_.write(f_.pretty() ? "}" : " }");
  }

 private:
  DebugRecord(DebugFormatter& f, bool has_fields) : f_(f), has_fields_(has_fields) {}
  DebugFormatter& f_;
  bool has_fields_ = false;
};

// Builder of the tuple form: Name(a, b); with an empty name (a, b) and (a,) for one value.
class DebugTuple {
 public:
  DebugTuple(DebugFormatter& f, std::string_view name) : f_(f), empty_name_(name.empty()) { f_.write(name); }
  static DebugTuple resume(DebugFormatter& f, bool empty_name, std::uint32_t values_written) {
    return DebugTuple(f, empty_name, values_written);
  }

  template <class W>
  DebugTuple& value(W&& write_value) {
    begin_value();
    write_value();
    end_value();
    return *this;
  }
  template <class W>
  DebugTuple& field(W&& write_value) {
    return value(std::forward<W>(write_value));
  }
  void begin_value() {
    if (f_.pretty()) {
      if (count_ == 0) f_.write("(\n");
      f_.indent();
    } else {
      f_.write(count_ == 0 ? "(" : ", ");
    }
  }
  void end_value() {
    if (f_.pretty()) {
      f_.write(",\n");
      f_.dedent();
    }
    ++count_;
  }
  void finish() {
    if (count_ == 0) return;
    if (!f_.pretty() && empty_name_ && count_ == 1) f_.write(",");
    f_.write(")");
  }

 private:
  DebugTuple(DebugFormatter& f, bool empty_name, std::uint32_t count) : f_(f), empty_name_(empty_name), count_(count) {}
  DebugFormatter& f_;
  bool empty_name_;
  std::uint32_t count_ = 0;
};

// Builder of the list form: [a, b].
class DebugList {
 public:
  explicit DebugList(DebugFormatter& f) : f_(f) { f_.write("["); }

  template <class W>
  DebugList& entry(W&& write_value) {
    begin_entry();
    write_value();
    end_entry();
    return *this;
  }
  void begin_entry() {
    if (f_.pretty()) {
      if (!has_entries_) f_.write("\n");
      f_.indent();
    } else if (has_entries_) {
      f_.write(", ");
    }
  }
  void end_entry() {
    if (f_.pretty()) {
      f_.write(",\n");
      f_.dedent();
    }
    has_entries_ = true;
  }
  void finish() { f_.write("]"); }

 private:
  DebugFormatter& f_;
  bool has_entries_ = false;
};

inline DebugRecord debug_record(DebugFormatter& f, std::string_view name) { return DebugRecord(f, name); }
inline DebugTuple debug_tuple(DebugFormatter& f, std::string_view name) { return DebugTuple(f, name); }
inline DebugList debug_list(DebugFormatter& f) { return DebugList(f); }

// Scalar texts.
void debug_quoted(std::string_view text, DebugFormatter& out);  // "text" with escapes
void debug_char(char32_t c, DebugFormatter& out);               // 'c' with escapes
void debug_bool(bool value, DebugFormatter& out);
void debug_int(std::int64_t value, DebugFormatter& out);
void debug_uint(std::uint64_t value, DebugFormatter& out);
void debug_f64(double value, DebugFormatter& out);
// Plain display of a text: written unchanged, no quotes, no escapes.
void display_text(std::string_view text, DebugFormatter& out);

// The core error and its parts (core/error.hpp) in the same forms, as the enumerations they are:
//   Parse { message: "m", line: 1, column: 2, start: 3, end: 4 }   Generate("m")
//   ColumnResolution { target: Name { name: "c" }, reason: Ambiguous }   Ordinal { ordinal: 2 }
struct CoreError;
struct ColumnResolutionTarget;
enum class ColumnResolutionReason : std::uint8_t;
void write_debug(const CoreError& error, DebugFormatter& out);
void write_debug(const ColumnResolutionTarget& target, DebugFormatter& out);
void write_debug(ColumnResolutionReason reason, DebugFormatter& out);

}  // namespace zsql
