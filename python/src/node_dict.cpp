#include "node_dict.hpp"

#include <vector>

#include "ast/serialize.hpp"

namespace zsql::py {
namespace {

// Builds Python objects from the walk. Containers under construction form a stack: a dict is
// created at once and filled entry by entry; a list or tuple collects its items and is created
// at its final length when it closes. After the first failure the sink ignores everything and
// releases what it holds.
class PyDictSink final : public NodeSink {
 public:
  ~PyDictSink() override { release_all(); }

  void begin_object() override {
    if (failed_) return;
    PyObject* d = PyDict_New();
    if (!d) return fail();
    open_.push_back(Frame{Frame::Dict, d, nullptr, {}});
  }
  void key(std::string_view name) override {
    if (failed_) return;
    Frame& top = open_.back();
    Py_XDECREF(top.key);
    top.key = PyUnicode_FromStringAndSize(name.data(), static_cast<Py_ssize_t>(name.size()));
    if (!top.key) fail();
  }
  void end_object() override { close(); }
  void begin_array(std::size_t size) override { begin_seq(Frame::List, size); }
  void end_array() override { close(); }
  void begin_tuple(std::size_t size) override { begin_seq(Frame::Tuple, size); }
  void end_tuple() override { close(); }
  void null() override {
    if (failed_) return;
    Py_INCREF(Py_None);
    put(Py_None);
  }
  void boolean(bool value) override {
    if (failed_) return;
    put(PyBool_FromLong(value ? 1 : 0));
  }
  void int64(std::int64_t value) override {
    if (failed_) return;
    put(PyLong_FromLongLong(static_cast<long long>(value)));
  }
  void uint64(std::uint64_t value) override {
    if (failed_) return;
    put(PyLong_FromUnsignedLongLong(static_cast<unsigned long long>(value)));
  }
  void string(std::string_view text) override {
    if (failed_) return;
    put(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
  }
  bool failed() const override { return failed_; }

  // The finished value (a new reference), or nullptr after a failure.
  PyObject* take() {
    if (failed_ || !open_.empty()) return nullptr;
    PyObject* r = result_;
    result_ = nullptr;
    return r;
  }

 private:
  struct Frame {
    enum Kind { Dict, List, Tuple } kind;
    PyObject* dict;  // Dict
    PyObject* key;   // Dict: the pending key
    std::vector<PyObject*> items;  // List, Tuple
  };

  void begin_seq(Frame::Kind kind, std::size_t size) {
    if (failed_) return;
    Frame f{kind, nullptr, nullptr, {}};
    f.items.reserve(size);
    open_.push_back(std::move(f));
  }

  void close() {
    if (failed_) return;
    Frame f = std::move(open_.back());
    open_.pop_back();
    PyObject* v = nullptr;
    if (f.kind == Frame::Dict) {
      Py_XDECREF(f.key);
      v = f.dict;
    } else {
      Py_ssize_t n = static_cast<Py_ssize_t>(f.items.size());
      v = f.kind == Frame::List ? PyList_New(n) : PyTuple_New(n);
      if (!v) {
        for (PyObject* o : f.items) Py_DECREF(o);
        return fail();
      }
      for (Py_ssize_t i = 0; i < n; ++i) {
        if (f.kind == Frame::List) {
          PyList_SET_ITEM(v, i, f.items[static_cast<std::size_t>(i)]);
        } else {
          PyTuple_SET_ITEM(v, i, f.items[static_cast<std::size_t>(i)]);
        }
      }
    }
    put(v);
  }

  // Takes over `v` (nullptr: its creation failed).
  void put(PyObject* v) {
    if (!v) return fail();
    if (open_.empty()) {
      result_ = v;
      return;
    }
    Frame& top = open_.back();
    if (top.kind == Frame::Dict) {
      int rc = PyDict_SetItem(top.dict, top.key, v);
      Py_DECREF(v);
      Py_CLEAR(top.key);
      if (rc < 0) {
        if (!PyErr_Occurred())
          PyErr_SetString(PyExc_SystemError, "attempted to fetch exception but none was set");
        fail();
      }
    } else {
      top.items.push_back(v);
    }
  }

  void fail() {
    if (!PyErr_Occurred()) PyErr_NoMemory();
    failed_ = true;
    release_all();
  }

  void release_all() {
    for (Frame& f : open_) {
      Py_XDECREF(f.dict);
      Py_XDECREF(f.key);
      for (PyObject* o : f.items) Py_DECREF(o);
    }
    open_.clear();
    Py_CLEAR(result_);
  }

  std::vector<Frame> open_;
  PyObject* result_ = nullptr;
  bool failed_ = false;
};

template <class F>
PyObject* build(F&& write) {
  PyDictSink sink;
  if (!write(sink)) {
    if (!PyErr_Occurred()) PyErr_NoMemory();  // no stack segment for a deep tree
    return nullptr;
  }
  return sink.take();
}

}  // namespace

PyObject* node_to_dict(const Expression& node) {
  return build([&](NodeSink& s) { return write_node(node, s); });
}

PyObject* node_to_dict_tagged(const Expression& node, std::string_view tag_key, std::string_view tag_value) {
  return build([&](NodeSink& s) { return write_node_tagged(node, tag_key, tag_value, s); });
}

PyObject* data_type_to_dict(const DataType& type) {
  return build([&](NodeSink& s) { return write_data_type(type, s); });
}

}  // namespace zsql::py
