#!/usr/bin/env python3
"""Generates the C++ syntax-tree model from the schema files (src/ast/schema/*.schema).

Usage:
  gen_ast.py --list-outputs <outdir>          print the generated file paths, one per line
  gen_ast.py --schema-dir <dir> --out <outdir> [--expect-kinds N|any]
                                              read the schema, validate it, write the files

The list of outputs is fixed (it does not depend on the schema), so that the build system can
know it at configure time. A file is rewritten only when its content changes.

Annotations read by the generic algorithms (kept as text in the descriptors, checked here):
  @skip(absent|empty|false|true)  on a field: the data forms (dict, JSON value, JSON text) leave
                                  the entry out when the optional is absent, the list is empty,
                                  the flag is false / true
  @tag(key)                       on an enum: internally tagged data form {key: "variant", ...}
  @adjacent(tag, content)         on an enum: adjacently tagged data form {tag: "variant", content: v}
  @default, @default(value)       on a field: the readers of the data forms give the field its
                                  empty value (false, 0, none, empty text or list), or the value
                                  written (true, a number, a variant name), when an object lacks
                                  its key or an array ends before it; without it an optional
                                  field is none only when its key is absent, any other is required
  @usize                          on a u64 field: reading errors name its width "usize"
  @snake                          on an enum without data: the data forms name its variants in
                                  snake_case ("var_char") instead of CamelCase

Outputs (under <outdir>/ast_gen/):
  kinds.hpp     NodeKind, kKindCount, the kind name tables, the kind -> payload index table
  model.hpp     one struct per record, enumerations, per-type function declarations, payload traits
  reflect.hpp   compile-time descriptors: RecordMeta<R>, EnumMeta<E>, PayloadTypeAt<I>
  visit.hpp     visit_payload(expr, f) and visit_kind(kind, f)
  kinds.cpp     kind_from_name, the payload operation table
  shard_NN.cpp  per-type out-of-line code (copy, equality, debug text, enum special members),
                split by type index into NUM_SHARDS files so that the build parallelises
"""

import argparse
import os
import re
import sys

NUM_SHARDS = 16
SUBDIR = "ast_gen"
HEADERS = ["kinds.hpp", "model.hpp", "reflect.hpp", "visit.hpp"]
SOURCES = ["kinds.cpp"] + ["shard_%02d.cpp" % i for i in range(NUM_SHARDS)]
DEFAULT_KIND_COUNT = 926

PRIMITIVES = {
    "text": "std::string",
    "bool": "bool",
    "char": "char32_t",
    "u8": "std::uint8_t",
    "u16": "std::uint16_t",
    "u32": "std::uint32_t",
    "u64": "std::uint64_t",
    "i8": "std::int8_t",
    "i16": "std::int16_t",
    "i32": "std::int32_t",
    "i64": "std::int64_t",
    "f64": "double",
}

CPP_KEYWORDS = set("""
alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t char32_t
class compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield
decltype default delete do double dynamic_cast else enum explicit export extern false float for friend
goto if inline int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private
protected public register reinterpret_cast requires return short signed sizeof static static_assert
static_cast struct switch template this thread_local throw true try typedef typeid typename union
unsigned using virtual void volatile wchar_t while xor xor_eq
errno assert major minor unix linux stdin stdout stderr
""".split())

# Names the hand-written part of the model uses in namespace zsql; a schema type must not take them.
RESERVED_TYPE_NAMES = set("""
Expression Box OptBox NodeKind Result Status Unit CoreError ColumnResolutionTarget ColumnResolutionReason
DebugFormatter DebugSink DebugRecord DebugTuple DebugList RecordMeta EnumMeta FieldInfo AttrInfo
VariantInfo Field Shape PayloadOps PayloadOf PayloadTypeAt
""".split())

IDENT = r"[A-Za-z_][A-Za-z0-9_]*"

# Type attribute: optional fields of the type hold their value out of line.
STORAGE_ATTR = "boxed"


class SchemaError(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# Model
# ---------------------------------------------------------------------------------------------


class Type:
    """A field type. kind: node | prim | named | opt | list | tuple."""

    def __init__(self, kind, name=None, inner=None, elems=None):
        self.kind = kind
        self.name = name
        self.inner = inner
        self.elems = elems or []

    def __str__(self):
        if self.kind == "node":
            return "node"
        if self.kind in ("prim", "named"):
            return self.name
        if self.kind == "opt":
            return str(self.inner) + "?"
        if self.kind == "list":
            return "[" + str(self.inner) + "]"
        return "(" + ", ".join(str(e) for e in self.elems) + ")"

    def walk(self, in_list=False):
        """Yields (type, in_list) for this type and every type inside it."""
        yield self, in_list
        if self.kind == "opt":
            yield from self.inner.walk(in_list)
        elif self.kind == "list":
            yield from self.inner.walk(True)
        elif self.kind == "tuple":
            for e in self.elems:
                yield from e.walk(in_list)


class Attr:
    def __init__(self, name, value):
        self.name = name
        self.value = value  # None when written without parentheses


class Field:
    def __init__(self, name, type_, attrs, where):
        self.name = name
        self.type = type_
        self.attrs = attrs
        self.where = where
        self.cpp = name + "_" if name in CPP_KEYWORDS else name


class Record:
    """A record, or the variant of an enumeration (owner set)."""

    def __init__(self, name, attrs, where, owner=None, shape="record"):
        self.name = name
        self.attrs = attrs
        self.where = where
        self.fields = []
        self.owner = owner  # the Enum for a variant
        self.shape = shape  # record | unit | tuple | struct
        self.index = -1  # variant index

    @property
    def cpp(self):
        if self.owner is not None:
            return "::zsql::%s::%s" % (self.owner.name, self.name)
        if self.name == "Span":
            return "::zsql::Span"
        return "::zsql::" + self.name


class Enum:
    def __init__(self, name, attrs, where):
        self.name = name
        self.attrs = attrs
        self.where = where
        self.variants = []

    @property
    def unit_only(self):
        return all(v.shape == "unit" for v in self.variants)

    @property
    def cpp(self):
        return "::zsql::" + self.name


class Kind:
    def __init__(self, index, snake, payload, attrs, where):
        self.index = index
        self.snake = snake
        self.camel = camel_of(snake)
        self.payload = payload  # type name or "node"
        self.attrs = attrs
        self.where = where


def camel_of(snake):
    out = []
    up = True
    for ch in snake:
        if ch == "_":
            up = True
            continue
        out.append(ch.upper() if up else ch)
        up = False
    return "".join(out)


def snake_of(camel):
    out = []
    for i, ch in enumerate(camel):
        if ch.isupper() and i > 0:
            out.append("_")
        out.append(ch.lower())
    return "".join(out)


# ---------------------------------------------------------------------------------------------
# Parsing
# ---------------------------------------------------------------------------------------------


def strip_comment(line):
    quote = None
    depth = 0
    i = 0
    while i < len(line):
        ch = line[i]
        if quote:
            if ch == "\\":
                i += 2
                continue
            if ch == quote:
                quote = None
        elif ch in "\"'" and depth > 0:
            quote = ch
        elif ch == "(":
            depth += 1
        elif ch == ")":
            depth = max(0, depth - 1)
        elif ch == "#":
            return line[:i]
        i += 1
    return line


def matching(text, start, open_ch, close_ch, where):
    """Index of the bracket closing the one at `start` (quotes and nesting respected)."""
    depth = 0
    quote = None
    i = start
    while i < len(text):
        ch = text[i]
        if quote:
            if ch == "\\":
                i += 2
                continue
            if ch == quote:
                quote = None
        elif ch in "\"'":
            quote = ch
        elif ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
            if depth == 0:
                if ch != close_ch:
                    raise SchemaError("%s: mismatched '%s'" % (where, ch))
                return i
        i += 1
    raise SchemaError("%s: missing '%s'" % (where, close_ch))


def split_top(text, sep):
    parts = []
    depth = 0
    quote = None
    cur = []
    i = 0
    while i < len(text):
        ch = text[i]
        if quote:
            cur.append(ch)
            if ch == "\\" and i + 1 < len(text):
                cur.append(text[i + 1])
                i += 2
                continue
            if ch == quote:
                quote = None
        elif ch in "\"'":
            quote = ch
            cur.append(ch)
        elif ch in "([{":
            depth += 1
            cur.append(ch)
        elif ch in ")]}":
            depth -= 1
            cur.append(ch)
        elif ch == sep and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(ch)
        i += 1
    parts.append("".join(cur))
    return parts


def parse_attrs(text, where):
    """Parses `@a @b(value) ...`; returns the list of Attr."""
    attrs = []
    i = 0
    text = text.strip()
    while i < len(text):
        if text[i].isspace():
            i += 1
            continue
        if text[i] != "@":
            raise SchemaError("%s: unexpected text %r (attributes start with '@')" % (where, text[i:]))
        m = re.compile(IDENT).match(text, i + 1)
        if not m:
            raise SchemaError("%s: attribute name missing after '@'" % where)
        name = m.group(0)
        i = m.end()
        value = None
        if i < len(text) and text[i] == "(":
            close = matching(text, i, "(", ")", where)
            value = text[i + 1:close].strip()
            i = close + 1
        attrs.append(Attr(name, value))
    return attrs


def split_type_and_attrs(text):
    """Splits `type @attr...` at the first '@'."""
    at = text.find("@")
    if at < 0:
        return text.strip(), ""
    return text[:at].strip(), text[at:]


TYPE_TOKEN = re.compile(r"\s*(?:([\[\](),?])|(" + IDENT + r")|(\S))")


def parse_type(text, where):
    tokens = []
    pos = 0
    while pos < len(text):
        m = TYPE_TOKEN.match(text, pos)
        if not m or m.end() == pos:
            break
        if m.group(3):
            raise SchemaError("%s: unexpected character %r in type %r" % (where, m.group(3), text))
        tokens.append(m.group(1) or m.group(2))
        pos = m.end()
    if not tokens:
        raise SchemaError("%s: missing type" % where)
    state = {"i": 0}

    def peek():
        return tokens[state["i"]] if state["i"] < len(tokens) else None

    def take(expected=None):
        tok = peek()
        if tok is None:
            raise SchemaError("%s: type %r ends early" % (where, text))
        if expected is not None and tok != expected:
            raise SchemaError("%s: expected %r in type %r, got %r" % (where, expected, text, tok))
        state["i"] += 1
        return tok

    def parse():
        tok = take()
        if tok == "[":
            t = Type("list", inner=parse())
            take("]")
        elif tok == "(":
            elems = [parse()]
            while peek() == ",":
                take()
                elems.append(parse())
            take(")")
            if len(elems) not in (2, 3):
                raise SchemaError("%s: a tuple type has two or three elements: %r" % (where, text))
            t = Type("tuple", elems=elems)
        elif re.fullmatch(IDENT, tok):
            if tok == "node":
                t = Type("node")
            elif tok in PRIMITIVES:
                t = Type("prim", name=tok)
            else:
                t = Type("named", name=tok)
        else:
            raise SchemaError("%s: unexpected %r in type %r" % (where, tok, text))
        marks = 0
        while peek() == "?":
            take()
            marks += 1
            t = Type("opt", inner=t)
        if marks > 2:
            raise SchemaError("%s: at most two '?' in type %r" % (where, text))
        return t

    t = parse()
    if peek() is not None:
        raise SchemaError("%s: unexpected %r after type %r" % (where, peek(), text))
    return t


def parse_field(text, where):
    m = re.match(r"\s*(" + IDENT + r")\s*:\s*(.*)$", text, re.S)
    if not m:
        raise SchemaError("%s: expected `name: type`, got %r" % (where, text.strip()))
    type_text, attr_text = split_type_and_attrs(m.group(2))
    return Field(m.group(1), parse_type(type_text, where), parse_attrs(attr_text, where), where)


def parse_variant(enum, text, where):
    m = re.match(r"\s*(" + IDENT + r")\s*", text)
    if not m:
        raise SchemaError("%s: expected a variant name, got %r" % (where, text.strip()))
    name = m.group(1)
    rest = text[m.end():]
    if rest.startswith("("):
        close = matching(rest, 0, "(", ")", where)
        inner = rest[1:close]
        attrs = parse_attrs(rest[close + 1:], where)
        v = Record(name, attrs, where, owner=enum, shape="tuple")
        parts = split_top(inner, ",")
        if not inner.strip():
            raise SchemaError("%s: variant %s has empty parentheses" % (where, name))
        for i, p in enumerate(parts):
            type_text, attr_text = split_type_and_attrs(p)
            f = Field(str(i), parse_type(type_text, where), parse_attrs(attr_text, where), where)
            f.cpp = "value" if len(parts) == 1 else "_%d" % i
            v.fields.append(f)
    elif rest.startswith("{"):
        close = matching(rest, 0, "{", "}", where)
        inner = rest[1:close]
        attrs = parse_attrs(rest[close + 1:], where)
        v = Record(name, attrs, where, owner=enum, shape="struct")
        for p in split_top(inner, ";"):
            if p.strip():
                v.fields.append(parse_field(p, where))
    else:
        v = Record(name, parse_attrs(rest, where), where, owner=enum, shape="unit")
    return v


class Schema:
    def __init__(self):
        self.kinds = []
        self.records = []  # in declaration order (file order, files sorted by name)
        self.enums = []
        self.types = {}  # name -> Record | Enum


def parse_schema_dir(schema_dir):
    if not os.path.isdir(schema_dir):
        raise SchemaError("schema directory %s does not exist" % schema_dir)
    files = sorted(f for f in os.listdir(schema_dir) if f.endswith(".schema"))
    if not files:
        raise SchemaError("no *.schema files in %s" % schema_dir)
    schema = Schema()
    kind_files = []
    for fname in files:
        path = os.path.join(schema_dir, fname)
        with open(path, encoding="utf-8") as fh:
            lines = fh.read().split("\n")
        current = None  # Record or Enum collecting members
        for lineno, raw in enumerate(lines, 1):
            where = "%s:%d" % (fname, lineno)
            line = strip_comment(raw).rstrip()
            if not line.strip():
                continue
            if "\t" in line[: len(line) - len(line.lstrip())]:
                raise SchemaError("%s: indent with spaces, not tabs" % where)
            if not line[0].isspace():
                current = None
                word, _, rest = line.partition(" ")
                rest = rest.strip()
                if word == "kind":
                    if fname not in kind_files:
                        kind_files.append(fname)
                    m = re.match(r"([a-z][a-z0-9_]*)\s*(?::\s*(" + IDENT + r"))?\s*(.*)$", rest)
                    if not m:
                        raise SchemaError("%s: expected `kind <snake_name> [: <Payload>]`" % where)
                    payload = m.group(2) or camel_of(m.group(1))
                    schema.kinds.append(Kind(len(schema.kinds), m.group(1), payload,
                                             parse_attrs(m.group(3), where), where))
                elif word in ("record", "enum"):
                    m = re.match(r"(" + IDENT + r")\s*(.*)$", rest)
                    if not m:
                        raise SchemaError("%s: expected `%s <Name>`" % (where, word))
                    name = m.group(1)
                    attrs = parse_attrs(m.group(2), where)
                    if name in schema.types:
                        raise SchemaError("%s: type %s is declared twice (first at %s)"
                                          % (where, name, schema.types[name].where))
                    if word == "record":
                        current = Record(name, attrs, where)
                        schema.records.append(current)
                    else:
                        current = Enum(name, attrs, where)
                        schema.enums.append(current)
                    schema.types[name] = current
                else:
                    raise SchemaError("%s: expected `kind`, `record` or `enum`, got %r" % (where, word))
            else:
                if current is None:
                    raise SchemaError("%s: indented line outside a record or enum" % where)
                if isinstance(current, Record):
                    current.fields.append(parse_field(line, where))
                else:
                    v = parse_variant(current, line, where)
                    v.index = len(current.variants)
                    current.variants.append(v)
    if len(kind_files) > 1:
        raise SchemaError("kinds are declared in more than one file: %s" % ", ".join(kind_files))
    return schema


# ---------------------------------------------------------------------------------------------
# Validation and analysis
# ---------------------------------------------------------------------------------------------


def all_records(schema):
    """Records and enum variants (the structs that carry fields)."""
    out = list(schema.records)
    for e in schema.enums:
        out.extend(e.variants)
    return out


def skip_fits(rule, t):
    """Whether a data-form skip rule (`@skip(rule)` on a field) can apply to a field of type t."""
    if rule == "absent":
        return t.kind == "opt"
    if rule == "empty":
        return t.kind == "list"
    if rule in ("false", "true"):
        return t.kind == "prim" and t.name == "bool"
    return False


def default_fits(schema, value, t):
    """Whether `@default(value)` names a value of type t: true/false for a flag, a number for an
    integer, any text for a text, a unit variant's name for an enumeration (also inside `?`)."""
    if t.kind == "opt":
        return default_fits(schema, value, t.inner)
    if t.kind == "prim":
        if t.name == "bool":
            return value in ("true", "false")
        if t.name == "text":
            return True
        return re.fullmatch(r"-?\d+", value) is not None
    if t.kind == "named":
        e = schema.types.get(t.name)
        return isinstance(e, Enum) and any(v.name == value and v.shape == "unit" for v in e.variants)
    return False


def validate(schema, expect_kinds):
    errors = []

    def err(msg):
        errors.append(msg)

    for name, t in schema.types.items():
        if name in RESERVED_TYPE_NAMES:
            err("%s: type name %s is reserved by the hand-written model" % (t.where, name))
    # Kinds.
    if expect_kinds is not None and len(schema.kinds) != expect_kinds:
        err("the schema declares %d kinds, expected %d" % (len(schema.kinds), expect_kinds))
    seen = {}
    for k in schema.kinds:
        if k.snake in seen:
            err("%s: kind %s is declared twice (first at %s)" % (k.where, k.snake, seen[k.snake].where))
        seen[k.snake] = k
        if snake_of(k.camel) != k.snake:
            err("%s: kind name %s does not follow the naming rule (CamelCase %s gives %s)"
                % (k.where, k.snake, k.camel, snake_of(k.camel)))
        if k.payload != "node" and k.payload not in schema.types:
            err("%s: kind %s: unknown payload type %s" % (k.where, k.snake, k.payload))
        elif k.payload == "Span":
            err("%s: kind %s: Span cannot be a payload" % (k.where, k.snake))
    null = seen.get("null")
    if null is None:
        err("the schema has no kind `null` (the placeholder node)")
    elif not (isinstance(schema.types.get(null.payload), Record) and not schema.types[null.payload].fields):
        err("%s: kind null must carry a record without fields" % null.where)
    # Span.
    span = schema.types.get("Span")
    if span is not None:
        shape = [(f.name, str(f.type)) for f in span.fields] if isinstance(span, Record) else None
        if shape != [("start", "u64"), ("end", "u64"), ("line", "u64"), ("column", "u64")]:
            err("%s: Span must be `record Span` with start, end, line, column: u64" % span.where)
    # Enumerations.
    for e in schema.enums:
        if not e.variants:
            err("%s: enum %s has no variants" % (e.where, e.name))
        names = {}
        for v in e.variants:
            if v.name in names:
                err("%s: enum %s: variant %s is declared twice" % (v.where, e.name, v.name))
            names[v.name] = v
            if v.name in (e.name, "Tag"):
                err("%s: enum %s: a variant cannot be named %s" % (v.where, e.name, v.name))
    # Fields.
    for r in all_records(schema):
        label = r.name if r.owner is None else "%s::%s" % (r.owner.name, r.name)
        names = {}
        cpps = {}
        for f in r.fields:
            if f.name in names:
                err("%s: %s: field %s is declared twice" % (f.where, label, f.name))
                continue
            names[f.name] = f
            if f.cpp in cpps:
                err("%s: %s: fields %s and %s both map to the C++ member %s"
                    % (f.where, label, cpps[f.cpp].name, f.name, f.cpp))
            cpps[f.cpp] = f
            for t, _ in f.type.walk():
                if t.kind == "named" and t.name not in schema.types:
                    err("%s: %s.%s: unknown type %s" % (f.where, label, f.name, t.name))
            for at in f.attrs:
                if at.name == "default" and at.value is not None and not default_fits(schema, at.value.strip(), f.type):
                    err("%s: %s.%s: @default(%s) does not fit the type %s" % (f.where, label, f.name, at.value, f.type))
                if at.name == "usize" and not (f.type.kind == "prim" and f.type.name == "u64"):
                    err("%s: %s.%s: @usize applies to u64 fields" % (f.where, label, f.name))
                if at.name == "skip" and not skip_fits(at.value, f.type):
                    err("%s: %s.%s: @skip(%s) does not fit the type %s (absent: an optional, empty: a list, "
                        "false / true: a bool)" % (f.where, label, f.name, at.value, f.type))
    # Tagging of enumerations with data.
    for e in schema.enums:
        for at in e.attrs:
            if at.name == "snake" and not e.unit_only:
                err("%s: enum %s: @snake applies to enumerations without data" % (e.where, e.name))
            if at.name == "tag" and not re.fullmatch(IDENT, at.value or ""):
                err("%s: enum %s: @tag needs the tag key, as @tag(type)" % (e.where, e.name))
            if at.name == "adjacent" and not re.fullmatch(r"\s*%s\s*,\s*%s\s*" % (IDENT, IDENT), at.value or ""):
                err("%s: enum %s: @adjacent needs the tag and content keys, as @adjacent(tag, value)"
                    % (e.where, e.name))
    if errors:
        raise SchemaError("\n".join(errors))


def field_deps(schema, fields):
    """(strong, weak) sets of type names used by the fields; weak = only inside lists."""
    strong, weak = set(), set()
    for f in fields:
        for t, in_list in f.type.walk():
            if t.kind == "named":
                (weak if in_list else strong).add(t.name)
    return strong, weak - strong


def type_fields(t):
    if isinstance(t, Enum):
        out = []
        for v in t.variants:
            out.extend(v.fields)
        return out
    return t.fields


def tarjan(nodes, edges):
    index = {}
    low = {}
    stack = []
    on = set()
    sccs = []
    counter = [0]
    sys.setrecursionlimit(max(10000, sys.getrecursionlimit()))

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in edges.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            sccs.append(comp)

    for v in nodes:
        if v not in index:
            visit(v)
    return sccs  # reverse topological order (dependencies first)


class Analysis:
    pass


def analyse(schema):
    a = Analysis()
    a.schema = schema
    names = [t for t in schema.types]  # declaration order
    order_pos = {n: i for i, n in enumerate(names)}
    strong = {}
    weak = {}
    for n in names:
        s, w = field_deps(schema, type_fields(schema.types[n]))
        strong[n] = s
        weak[n] = w
    # Recursive types: members of a cycle of by-value (strong) containment.
    rec = set()
    for comp in tarjan(names, {n: sorted(strong[n], key=order_pos.get) for n in names}):
        if len(comp) > 1 or comp[0] in strong[comp[0]]:
            rec.update(comp)
    rec.discard("Span")
    a.recursive = rec
    # Types declared `@boxed`: large and rarely present, so an optional field of such a type holds
    # its value out of line (OptBox) and costs one pointer when absent.
    a.boxed = {n for n in names if any(at.name == STORAGE_ATTR for at in schema.types[n].attrs)}
    # Every named type some value of which is held out of line needs its release function.
    a.out_of_line = set(rec) | a.boxed
    for n in names:
        for f in type_fields(schema.types[n]):
            if any(at.name == STORAGE_ATTR for at in f.attrs) and f.type.kind == "opt" \
                    and f.type.inner.kind == "named":
                a.out_of_line.add(f.type.inner.name)
    for n in sorted(a.boxed):
        t = schema.types[n]
        if isinstance(t, Enum) and t.unit_only:
            raise SchemaError("%s: @%s applies to records and enumerations with data" % (t.where, STORAGE_ATTR))
    # After boxing every by-value use of a recursive type, the remaining strong edges form a DAG.
    strong_after = {n: {d for d in strong[n] if d not in rec} for n in names}
    # Emission order: dependencies first (weak edges too where they allow it).
    all_edges = {n: sorted(strong_after[n] | weak[n] | {d for d in strong[n] if d in rec},
                           key=order_pos.get) for n in names}
    order = []
    placed = set()
    for comp in tarjan(names, all_edges):
        comp_set = set(comp)
        pending = sorted(comp, key=order_pos.get)
        while pending:
            for n in pending:
                if all(d in placed or d not in comp_set for d in strong_after[n]):
                    order.append(n)
                    placed.add(n)
                    pending.remove(n)
                    break
            else:
                raise SchemaError("internal: cannot order types %s" % ", ".join(pending))
    a.order = order
    # Plain types: no node and no box anywhere inside; copyable with the C++ copy constructor.
    plain = {n: True for n in names}
    changed = True
    while changed:
        changed = False
        for n in names:
            if not plain[n]:
                continue
            ok = n not in rec
            for f in type_fields(schema.types[n]):
                for t, _ in f.type.walk():
                    if t.kind == "node" or (t.kind == "named" and not plain[t.name]):
                        ok = False
            if not ok:
                plain[n] = False
                changed = True
    a.plain = plain
    # Payload types in order of first use.
    payloads = []
    seen = set()
    for k in schema.kinds:
        if k.payload not in seen:
            seen.add(k.payload)
            payloads.append(k.payload)
    a.payloads = payloads
    a.payload_index = {p: i for i, p in enumerate(payloads)}
    a.fieldless = {p for p in payloads
                   if p != "node" and isinstance(schema.types[p], Record) and not schema.types[p].fields}
    return a


# ---------------------------------------------------------------------------------------------
# C++ emission helpers
# ---------------------------------------------------------------------------------------------


def cpp_type(t, a, in_list=False):
    if t.kind == "node":
        return "::zsql::Expression"
    if t.kind == "prim":
        return PRIMITIVES[t.name]
    if t.kind == "named":
        base = "::zsql::Span" if t.name == "Span" else "::zsql::" + t.name
        if t.name in a.recursive and not in_list:
            return "::zsql::Box<%s>" % base
        return base
    if t.kind == "opt":
        inner = t.inner
        if inner.kind == "named" and (inner.name in a.recursive or inner.name in a.boxed) and not in_list:
            return "::zsql::OptBox<::zsql::%s>" % inner.name
        return "std::optional<%s>" % cpp_type(inner, a, in_list)
    if t.kind == "list":
        return "std::vector<%s>" % cpp_type(t.inner, a, True)
    elems = ", ".join(cpp_type(e, a, in_list) for e in t.elems)
    return ("std::pair<%s>" if len(t.elems) == 2 else "std::tuple<%s>") % elems


def cstr(s):
    out = ['"']
    for ch in s:
        if ch in '"\\':
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        elif ord(ch) < 0x20:
            out.append("\\x%02x" % ord(ch))
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def model_attrs(attrs):
    """The attributes that describe the model (the storage choice is not one of them)."""
    return [at for at in attrs if at.name != STORAGE_ATTR]


def attrs_init(attrs):
    items = []
    for at in attrs:
        if at.value is None:
            items.append("{%s, {}, false}" % cstr(at.name))
        else:
            items.append("{%s, %s, true}" % (cstr(at.name), cstr(at.value)))
    return items


def type_is_node(t):
    return t.kind == "node"


HEADER_NOTE = "// Generated by tools/gen_ast.py from the syntax-tree schema. Do not edit.\n"


# ---------------------------------------------------------------------------------------------
# kinds.hpp / kinds.cpp
# ---------------------------------------------------------------------------------------------


def gen_kinds_hpp(schema, a):
    n = len(schema.kinds)
    out = [HEADER_NOTE, "#pragma once\n#include <cstddef>\n#include <cstdint>\n#include <optional>\n"
           "#include <string_view>\n\nnamespace zsql {\n\n"]
    out.append("// The node kinds, in kind order (the number of a kind is its index in every table and form).\n")
    out.append("enum class NodeKind : std::uint16_t {\n")
    for k in schema.kinds:
        out.append("  %s,  // %d\n" % (k.camel, k.index))
    out.append("};\n\n")
    out.append("inline constexpr std::size_t kKindCount = %d;\n" % n)
    out.append("// Distinct payload types (records, enumerations and the single-child `node` payload), "
               "numbered by first use in kind order.\n")
    out.append("inline constexpr std::size_t kPayloadCount = %d;\n\n" % len(a.payloads))
    out.append("// snake_case kind names (the names of kinds as data).\n")
    out.append("inline constexpr std::string_view kKindNames[kKindCount] = {\n")
    for k in schema.kinds:
        out.append("    %s,\n" % cstr(k.snake))
    out.append("};\n\n// CamelCase variant names (used by the debug text).\n")
    out.append("inline constexpr std::string_view kVariantNames[kKindCount] = {\n")
    for k in schema.kinds:
        out.append("    %s,\n" % cstr(k.camel))
    out.append("};\n\n// The payload type of each kind, as an index into the payload types.\n")
    out.append("inline constexpr std::uint16_t kKindPayloadIndex[kKindCount] = {\n")
    row = []
    for k in schema.kinds:
        row.append(str(a.payload_index[k.payload]))
        if len(row) == 20:
            out.append("    " + ", ".join(row) + ",\n")
            row = []
    if row:
        out.append("    " + ", ".join(row) + ",\n")
    out.append("};\n\n// Payload type names by payload index (\"node\" for the single-child payload).\n")
    out.append("inline constexpr std::string_view kPayloadNames[kPayloadCount] = {\n")
    for p in a.payloads:
        out.append("    %s,\n" % cstr(p))
    out.append("};\n\n// Whether the payload type of a payload index is a record without fields "
               "(such nodes allocate nothing).\n")
    out.append("inline constexpr bool kPayloadFieldless[kPayloadCount] = {\n")
    row = []
    for p in a.payloads:
        row.append("true" if p in a.fieldless else "false")
        if len(row) == 20:
            out.append("    " + ", ".join(row) + ",\n")
            row = []
    if row:
        out.append("    " + ", ".join(row) + ",\n")
    out.append("};\n\n")
    out.append(
        "constexpr std::string_view kind_name(NodeKind kind) noexcept {\n"
        "  return kKindNames[static_cast<std::size_t>(kind)];\n}\n"
        "constexpr std::string_view variant_name(NodeKind kind) noexcept {\n"
        "  return kVariantNames[static_cast<std::size_t>(kind)];\n}\n"
        "constexpr std::uint16_t payload_index(NodeKind kind) noexcept {\n"
        "  return kKindPayloadIndex[static_cast<std::size_t>(kind)];\n}\n"
        "constexpr std::string_view payload_name(NodeKind kind) noexcept {\n"
        "  return kPayloadNames[payload_index(kind)];\n}\n"
        "constexpr bool kind_is_fieldless(NodeKind kind) noexcept {\n"
        "  return kPayloadFieldless[payload_index(kind)];\n}\n"
        "// The kind named by a snake_case kind name; nothing for an unknown name. Allocates nothing.\n"
        "std::optional<NodeKind> kind_from_name(std::string_view snake_name) noexcept;\n\n")
    out.append("}  // namespace zsql\n")
    return "".join(out)


def gen_kinds_cpp(schema, a):
    out = [HEADER_NOTE, '#include "ast_gen/kinds.hpp"\n\n#include <algorithm>\n\n'
           '#include "ast/payload_ops.hpp"\n\nnamespace zsql {\n\nnamespace {\n\n'
           "struct NameEntry {\n  std::string_view name;\n  NodeKind kind;\n};\n\n"
           "// Kind names sorted by bytes, for a binary search.\n"
           "constexpr NameEntry kSortedNames[kKindCount] = {\n"]
    for k in sorted(schema.kinds, key=lambda k: k.snake.encode()):
        out.append("    {%s, NodeKind::%s},\n" % (cstr(k.snake), k.camel))
    out.append("};\n\n}  // namespace\n\n")
    out.append(
        "std::optional<NodeKind> kind_from_name(std::string_view snake_name) noexcept {\n"
        "  const NameEntry* end = kSortedNames + kKindCount;\n"
        "  const NameEntry* it = std::lower_bound(kSortedNames, end, snake_name,\n"
        "                                         [](const NameEntry& e, std::string_view n) "
        "{ return e.name < n; });\n"
        "  if (it == end || it->name != snake_name) return std::nullopt;\n"
        "  return it->kind;\n}\n\n")
    out.append("namespace detail {\n\n")
    for p in a.payloads:
        out.append("extern const PayloadOps kPayloadOps_%s;\n" % payload_ident(p))
    out.append("\nconst PayloadOps* const kPayloadOpsTable[kPayloadCount] = {\n")
    for p in a.payloads:
        out.append("    &kPayloadOps_%s,\n" % payload_ident(p))
    out.append("};\n\n}  // namespace detail\n}  // namespace zsql\n")
    return "".join(out)


def payload_ident(p):
    return "node_" if p == "node" else p


def payload_cpp(p):
    return "::zsql::Expression" if p == "node" else ("::zsql::" + p)


# ---------------------------------------------------------------------------------------------
# model.hpp
# ---------------------------------------------------------------------------------------------


def field_cpp_type(f, a):
    """The member type of a field: its type's, or OptBox for an optional field declared `@boxed`
    (rarely present; an absent value then costs one pointer)."""
    if any(at.name == STORAGE_ATTR for at in f.attrs):
        if f.type.kind != "opt":
            raise SchemaError("%s: @%s applies to optional fields" % (f.where, STORAGE_ATTR))
        inner = cpp_type(f.type.inner, a)
        if f.type.inner.kind == "named" and (f.type.inner.name in a.recursive or f.type.inner.name in a.boxed):
            raise SchemaError("%s: field %s is out of line through its type already" % (f.where, f.name))
        return "::zsql::OptBox<%s>" % inner
    return cpp_type(f.type, a)


def gen_struct_fields(r, a, indent):
    out = []
    for f in r.fields:
        ct = field_cpp_type(f, a)
        # Every member has a default initialiser, so designated initialisers may leave fields out.
        out.append("%s%s %s{};  // %s\n" % (indent, ct, f.cpp, f.type))
    return out


def friend_decls(name, indent):
    # Hidden friends: found only through the argument's own type, so the calls stay cheap to
    # resolve in every file (no overload set of hundreds of candidates).
    return ["%sfriend %s clone(const %s& value);\n" % (indent, name, name),
            "%sfriend bool operator==(const %s& a, const %s& b);\n" % (indent, name, name),
            "%sfriend void write_debug(const %s& value, DebugFormatter& out);\n" % (indent, name)]


def gen_record(r, a):
    out = ["struct %s {\n" % r.name]
    out.extend(gen_struct_fields(r, a, "  "))
    if r.fields:
        out.append("\n")
    out.extend(friend_decls(r.name, "  "))
    out.append("};\n\n")
    return out


def gen_enum(e, a):
    if e.unit_only:
        names = ", ".join(v.name for v in e.variants)
        return ["enum class %s : std::uint8_t { %s };\n\n" % (e.name, names)]
    n = e.name
    vs = e.variants
    plain = a.plain[n]
    out = ["class %s {\n public:\n" % n]
    out.append("  enum class Tag : std::uint8_t { %s };\n" % ", ".join(v.name for v in vs))
    out.append("  static constexpr std::size_t kVariantCount = %d;\n\n" % len(vs))
    for v in vs:
        if not v.fields:
            out.append("  struct %s {\n    static constexpr Tag kTag = Tag::%s;\n  };\n" % (v.name, v.name))
        else:
            out.append("  struct %s {\n    static constexpr Tag kTag = Tag::%s;\n" % (v.name, v.name))
            out.extend(gen_struct_fields(v, a, "    "))
            out.append("  };\n")
    first = vs[0].name
    out.append("\n  // The first variant, default-initialised.\n")
    out.append("  %s() noexcept : tag_(Tag::%s) { ::new (static_cast<void*>(storage_)) %s(); }\n" % (n, first, first))
    for v in vs:
        out.append("  %s(%s v) noexcept : tag_(Tag::%s) { ::new (static_cast<void*>(storage_)) %s(std::move(v)); }\n"
                   % (n, v.name, v.name, v.name))
    out.append("  %s(%s&& other) noexcept;\n" % (n, n))
    out.append("  %s& operator=(%s&& other) noexcept;\n" % (n, n))
    if plain:
        out.append("  %s(const %s& other);\n" % (n, n))
        out.append("  %s& operator=(const %s& other);\n" % (n, n))
    else:
        out.append("  %s(const %s&) = delete;  // deep copies are explicit: clone()\n" % (n, n))
        out.append("  %s& operator=(const %s&) = delete;\n" % (n, n))
    out.append("  ~%s();\n\n" % n)
    out.extend(friend_decls(n, "  "))
    out.append("\n")
    out.append("  Tag tag() const noexcept { return tag_; }\n")
    out.append("  std::size_t index() const noexcept { return static_cast<std::size_t>(tag_); }\n")
    out.append("  template <class V>\n  bool is() const noexcept { return tag_ == V::kTag; }\n")
    out.append("  template <class V>\n  V* get_if() noexcept { return tag_ == V::kTag ? ptr<V>() : nullptr; }\n")
    out.append("  template <class V>\n  const V* get_if() const noexcept "
               "{ return tag_ == V::kTag ? ptr<V>() : nullptr; }\n")
    out.append("  // Checked access to the current variant (a mismatch is a programming error and aborts).\n")
    out.append("  template <class V>\n  V& as() noexcept {\n"
               "    if (tag_ != V::kTag) ::zsql::detail::variant_mismatch(%s, index(), static_cast<std::size_t>(V::kTag));\n"
               "    return *ptr<V>();\n  }\n" % cstr(n))
    out.append("  template <class V>\n  const V& as() const noexcept {\n"
               "    if (tag_ != V::kTag) ::zsql::detail::variant_mismatch(%s, index(), static_cast<std::size_t>(V::kTag));\n"
               "    return *ptr<V>();\n  }\n" % cstr(n))
    for const in ("", "const "):
        out.append("  // Calls f with the current variant's struct.\n" if not const else "")
        out.append("  template <class F>\n  decltype(auto) visit(F&& f) %s{\n    switch (tag_) {\n" % const)
        for v in vs:
            out.append("      case Tag::%s: return f(*ptr<%s>());\n" % (v.name, v.name))
        out.append("    }\n    __builtin_unreachable();\n  }\n")
    out.append("\n private:\n")
    out.append("  template <class V>\n  V* ptr() noexcept { return std::launder(reinterpret_cast<V*>(storage_)); }\n")
    out.append("  template <class V>\n  const V* ptr() const noexcept "
               "{ return std::launder(reinterpret_cast<const V*>(storage_)); }\n")
    sizes = ", ".join("sizeof(%s)" % v.name for v in vs)
    aligns = ", ".join("alignof(%s)" % v.name for v in vs)
    out.append("  static constexpr std::size_t kStorageSize = std::max({%s});\n" % sizes)
    out.append("  static constexpr std::size_t kStorageAlign = std::max({%s});\n" % aligns)
    out.append("  alignas(kStorageAlign) unsigned char storage_[kStorageSize];\n")
    out.append("  Tag tag_;\n};\n\n")
    return out


def gen_model_hpp(schema, a):
    out = [HEADER_NOTE, """#pragma once
// The syntax-tree model: one struct per record, the enumerations, and the declarations of the
// per-type operations (deep copy, structural equality, debug text). Include "ast/ast.hpp".
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ast/box.hpp"
#include "ast/expression.hpp"
#include "ast_gen/kinds.hpp"
#include "core/span.hpp"

namespace zsql {

class DebugFormatter;

namespace detail {
[[noreturn]] void variant_mismatch(const char* enum_name, std::size_t have, std::size_t want) noexcept;
}  // namespace detail

"""]
    # Forward declarations and unit-only enumerations.
    out.append("// ---- forward declarations ----\n")
    for name in a.order:
        t = schema.types[name]
        if name == "Span":
            continue
        if isinstance(t, Record):
            out.append("struct %s;\n" % name)
        elif not t.unit_only:
            out.append("class %s;\n" % name)
    out.append("\n// ---- enumerations without data ----\n")
    for name in a.order:
        t = schema.types[name]
        if isinstance(t, Enum) and t.unit_only:
            out.extend(gen_enum(t, a))
    # Declarations of the out-of-line operations (before the definitions, so that Box and the
    # generic templates find them).
    out.append("// ---- per-type operations (defined in the generated shards) ----\n")
    out.append("// Every record and enumeration with data declares clone(x) (deep copy), x == y (structural\n"
               "// equality) and write_debug(x, out) as friends; Span, declared elsewhere, has them here.\n")
    if "Span" in schema.types:
        out.append("::zsql::Span clone(const ::zsql::Span& value);\n")
        out.append("void write_debug(const ::zsql::Span& value, DebugFormatter& out);\n")
    out.append("\n// Release of a boxed (recursive or out-of-line) value, behind the stack guard.\n")
    for name in a.order:
        if name in a.out_of_line:
            out.append("void box_delete(%s* value) noexcept;\n" % name)
    out.append("\n// Out-of-line optional values of plain types copy like std::optional.\n")
    for name in a.order:
        if name in a.out_of_line and name not in a.recursive and a.plain[name]:
            out.append("template <>\ninline constexpr bool kBoxCopyable<%s> = true;\n" % name)
    out.append("\n// ---- records and enumerations with data ----\n")
    for name in a.order:
        t = schema.types[name]
        if name == "Span":
            continue
        if isinstance(t, Record):
            out.extend(gen_record(t, a))
        elif not t.unit_only:
            out.extend(gen_enum(t, a))
    # Payload traits.
    out.append("// ---- payload of each kind ----\n")
    for k in schema.kinds:
        out.append("template <>\nstruct PayloadOf<NodeKind::%s> {\n  using type = %s;\n};\n"
                   % (k.camel, payload_cpp(k.payload)))
    out.append("\n")
    for i, p in enumerate(a.payloads):
        out.append("template <>\ninline constexpr std::uint16_t kPayloadIndexOf<%s> = %d;\n" % (payload_cpp(p), i))
    for p in a.payloads:
        if p in a.fieldless:
            out.append("template <>\ninline constexpr bool kIsFieldlessPayload<%s> = true;\n" % payload_cpp(p))
    out.append("\n}  // namespace zsql\n")
    return "".join(out)


# ---------------------------------------------------------------------------------------------
# reflect.hpp
# ---------------------------------------------------------------------------------------------


SHAPES = {"record": "Record", "unit": "Unit", "tuple": "Tuple", "struct": "Struct"}


def gen_record_meta(r, a, schema):
    rc = r.cpp
    out = ["template <>\nstruct RecordMeta<%s> {\n" % rc]
    out.append("  static constexpr bool kDefined = true;\n")
    out.append("  using Type = %s;\n" % rc)
    out.append("  static constexpr std::string_view name = %s;\n" % cstr(r.name))
    out.append("  static constexpr std::string_view owner = %s;\n" % cstr(r.owner.name if r.owner else ""))
    out.append("  static constexpr Shape shape = Shape::%s;\n" % SHAPES[r.shape])
    top = r.owner.name if r.owner else r.name
    out.append("  static constexpr bool plain = %s;\n" % ("true" if a.plain[top] else "false"))
    is_payload = r.owner is None and r.name in a.payload_index
    out.append("  static constexpr bool payload = %s;\n" % ("true" if is_payload else "false"))
    first_node = bool(r.fields) and type_is_node(r.fields[0].type)
    out.append("  static constexpr bool first_field_is_node = %s;\n" % ("true" if first_node else "false"))
    if first_node:
        out.append("  static constexpr auto first_node_member = &%s::%s;\n" % (rc, r.fields[0].cpp))
    rattrs = attrs_init(model_attrs(r.attrs))
    out.append("  static constexpr std::array<AttrInfo, %d> attrs{{%s}};\n" % (len(rattrs), ", ".join(rattrs)))
    for i, f in enumerate(r.fields):
        fattrs = attrs_init(model_attrs(f.attrs))
        if fattrs:
            out.append("  static constexpr AttrInfo field_attrs_%d[] = {%s};\n" % (i, ", ".join(fattrs)))
    out.append("  static constexpr std::array<FieldInfo, %d> fields{{\n" % len(r.fields))
    for i, f in enumerate(r.fields):
        n_attrs = len(model_attrs(f.attrs))
        attr_ref = "{field_attrs_%d, %d}" % (i, n_attrs) if n_attrs else "{}"
        out.append("      {%s, %s, %s, %d, %s},\n" % (cstr(f.name), cstr(f.cpp), cstr(str(f.type)), i, attr_ref))
    out.append("  }};\n")
    out.append("  // Calls f(Field<...>{}, member) for every field in declaration order.\n")
    out.append("  template <class R, class F>\n  static constexpr void for_each(R&& r, F&& f) {\n")
    for i, f in enumerate(r.fields):
        out.append("    f(Field<Type, %d, &Type::%s>{}, r.%s);\n" % (i, f.cpp, f.cpp))
    if not r.fields:
        out.append("    (void)r;\n    (void)f;\n")
    out.append("  }\n")
    out.append("  // Calls f(fields[i], a.member, b.member) for every field: the same member of two records, with\n"
               "  // the descriptor as a run-time value (one instantiation of f per member type).\n")
    out.append("  template <class A, class B, class F>\n  static constexpr void for_each_pair(A&& a, B&& b, F&& f) {\n")
    for i, f in enumerate(r.fields):
        out.append("    f(fields[%d], a.%s, b.%s);\n" % (i, f.cpp, f.cpp))
    if not r.fields:
        out.append("    (void)a;\n    (void)b;\n    (void)f;\n")
    out.append("  }\n};\n\n")
    return out


def gen_enum_meta(e, a):
    ec = e.cpp
    out = ["template <>\nstruct EnumMeta<%s> {\n" % ec]
    out.append("  static constexpr bool kDefined = true;\n")
    out.append("  using Type = %s;\n" % ec)
    out.append("  static constexpr std::string_view name = %s;\n" % cstr(e.name))
    out.append("  static constexpr bool unit_only = %s;\n" % ("true" if e.unit_only else "false"))
    out.append("  static constexpr bool plain = %s;\n" % ("true" if a.plain[e.name] else "false"))
    out.append("  static constexpr bool payload = %s;\n" % ("true" if e.name in a.payload_index else "false"))
    eattrs = attrs_init(model_attrs(e.attrs))
    out.append("  static constexpr std::array<AttrInfo, %d> attrs{{%s}};\n" % (len(eattrs), ", ".join(eattrs)))
    for v in e.variants:
        vattrs = attrs_init(v.attrs)
        if vattrs:
            out.append("  static constexpr AttrInfo variant_attrs_%d[] = {%s};\n" % (v.index, ", ".join(vattrs)))
    out.append("  static constexpr std::array<VariantInfo, %d> variants{{\n" % len(e.variants))
    for v in e.variants:
        attr_ref = "{variant_attrs_%d, %d}" % (v.index, len(v.attrs)) if v.attrs else "{}"
        if e.unit_only:
            fields = "{}"
        else:
            fields = "{RecordMeta<%s>::fields.data(), RecordMeta<%s>::fields.size()}" % (v.cpp, v.cpp)
        out.append("      {%s, %s, %d, Shape::%s, %s, %s},\n"
                   % (cstr(v.name), cstr(snake_of(v.name)), v.index, SHAPES[v.shape], fields, attr_ref))
    out.append("  }};\n")
    if e.unit_only:
        out.append("  static constexpr std::array<Type, %d> values{{%s}};\n"
                   % (len(e.variants), ", ".join("Type::" + v.name for v in e.variants)))
        out.append("  static constexpr std::size_t index_of(Type v) noexcept { return static_cast<std::size_t>(v); }\n")
        out.append("  static constexpr Type make(std::size_t index) noexcept { return values[index]; }\n")
    else:
        out.append("  static std::size_t index_of(const Type& v) noexcept { return v.index(); }\n")
        out.append("  // The variant of the given index, default-initialised.\n")
        out.append("  static Type make(std::size_t index) noexcept {\n    switch (index) {\n")
        for v in e.variants:
            out.append("      case %d: return Type(Type::%s{});\n" % (v.index, v.name))
        out.append("      default: return Type();\n    }\n  }\n")
        out.append("  // Calls f with the current variant's struct (a record described by RecordMeta).\n")
        out.append("  template <class E, class F>\n  static decltype(auto) visit(E&& e, F&& f) "
                   "{ return e.visit(std::forward<F>(f)); }\n")
        out.append("  // Calls f(std::type_identity<VariantStruct>{}) for every variant in order.\n")
        out.append("  template <class F>\n  static void for_each_variant_type(F&& f) {\n")
        for v in e.variants:
            out.append("    f(std::type_identity<Type::%s>{});\n" % v.name)
        out.append("  }\n")
    out.append("};\n\n")
    return out


def gen_reflect_hpp(schema, a):
    out = [HEADER_NOTE, """#pragma once
// Compile-time descriptors of every record and enumeration of the model (see ast/reflect_base.hpp).
#include <array>
#include <string_view>
#include <type_traits>

#include "ast/reflect_base.hpp"
#include "ast_gen/model.hpp"

namespace zsql {

"""]
    for name in a.order:
        t = schema.types[name]
        if isinstance(t, Record):
            out.extend(gen_record_meta(t, a, schema))
        else:
            if not t.unit_only:
                for v in t.variants:
                    out.extend(gen_record_meta(v, a, schema))
            out.extend(gen_enum_meta(t, a))
    out.append("// ---- schema attributes of kinds ----\n")
    with_attrs = [k for k in schema.kinds if k.attrs]
    for k in with_attrs:
        out.append("inline constexpr AttrInfo kKindAttrs_%s[] = {%s};\n" % (k.camel, ", ".join(attrs_init(k.attrs))))
    out.append("// The attributes written on a kind's line in the schema (none for most kinds).\n")
    out.append("constexpr std::span<const AttrInfo> kind_attrs(NodeKind kind) noexcept {\n")
    if with_attrs:
        out.append("  switch (kind) {\n")
        for k in with_attrs:
            out.append("    case NodeKind::%s: return kKindAttrs_%s;\n" % (k.camel, k.camel))
        out.append("    default: break;\n  }\n")
    else:
        out.append("  (void)kind;\n")
    out.append("  return {};\n}\n\n")
    out.append("// ---- payload types by payload index ----\n")
    for i, p in enumerate(a.payloads):
        out.append("template <>\nstruct PayloadTypeAt<%d> {\n  using type = %s;\n};\n" % (i, payload_cpp(p)))
    out.append("\n}  // namespace zsql\n")
    return "".join(out)


# ---------------------------------------------------------------------------------------------
# visit.hpp
# ---------------------------------------------------------------------------------------------


def gen_visit_hpp(schema, a):
    out = [HEADER_NOTE, """#pragma once
// Kind-indexed dispatch. Each of these instantiates `f` for every payload type (or every kind): use
// them in code that is meant to be generic over all kinds, preferably in a file of its own.
#include <type_traits>
#include <utility>

#include "ast/ast.hpp"

namespace zsql {

// Calls f(payload) with the node's payload typed as its record, enumeration or (for the
// single-child kinds) child Expression. `expr` may be const or not.
template <class E, class F>
decltype(auto) visit_payload(E&& expr, F&& f) {
  switch (payload_index(expr.kind())) {
"""]
    for i, p in enumerate(a.payloads):
        out.append("    case %d: return f(*expr.template as_unchecked<%s>());\n" % (i, payload_cpp(p)))
    out.append("  }\n  __builtin_unreachable();\n}\n\n")
    out.append("// Calls f(std::integral_constant<NodeKind, K>{}) for the given kind.\n")
    out.append("template <class F>\ndecltype(auto) visit_kind(NodeKind kind, F&& f) {\n  switch (kind) {\n")
    for k in schema.kinds:
        out.append("    case NodeKind::%s: return f(std::integral_constant<NodeKind, NodeKind::%s>{});\n"
                   % (k.camel, k.camel))
    out.append("  }\n  __builtin_unreachable();\n}\n\n}  // namespace zsql\n")
    return "".join(out)


# ---------------------------------------------------------------------------------------------
# shards
# ---------------------------------------------------------------------------------------------


def type_weight(t):
    if isinstance(t, Enum):
        return 4 + sum(3 + len(v.fields) for v in t.variants)
    return 3 + len(t.fields)


def gen_enum_special(e, a):
    n = e.name
    vs = e.variants
    out = []
    out.append("%s::%s(%s&& other) noexcept : tag_(other.tag_) {\n  switch (tag_) {\n" % (n, n, n))
    for v in vs:
        out.append("    case Tag::%s: ::new (static_cast<void*>(storage_)) %s(std::move(*other.ptr<%s>())); break;\n"
                   % (v.name, v.name, v.name))
    out.append("  }\n}\n\n")
    out.append("%s& %s::operator=(%s&& other) noexcept {\n"
               "  if (this == &other) return *this;\n"
               "  %s moved(std::move(other));  // `other` may live inside this value\n"
               "  this->~%s();\n"
               "  ::new (static_cast<void*>(this)) %s(std::move(moved));\n"
               "  return *this;\n}\n\n" % (n, n, n, n, n, n))
    if a.plain[n]:
        out.append("%s::%s(const %s& other) : tag_(other.tag_) {\n  switch (tag_) {\n" % (n, n, n))
        for v in vs:
            out.append("    case Tag::%s: ::new (static_cast<void*>(storage_)) %s(*other.ptr<%s>()); break;\n"
                       % (v.name, v.name, v.name))
        out.append("  }\n}\n\n")
        out.append("%s& %s::operator=(const %s& other) {\n"
                   "  if (this == &other) return *this;\n"
                   "  %s copy(other);\n"
                   "  this->~%s();\n"
                   "  ::new (static_cast<void*>(this)) %s(std::move(copy));\n"
                   "  return *this;\n}\n\n" % (n, n, n, n, n, n))
    out.append("%s::~%s() {\n  switch (tag_) {\n" % (n, n))
    for v in vs:
        out.append("    case Tag::%s: ptr<%s>()->~%s(); break;\n" % (v.name, v.name, v.name))
    out.append("  }\n}\n\n")
    return out


def gen_shards(schema, a):
    items = [n for n in a.order if not (isinstance(schema.types[n], Enum) and schema.types[n].unit_only)]
    payload_set = set(a.payloads)
    weights = [type_weight(schema.types[n]) for n in items]
    total = sum(weights) + 1
    shards = [[] for _ in range(NUM_SHARDS)]
    acc = 0
    for n, w in zip(items, weights):
        idx = min(NUM_SHARDS - 1, acc * NUM_SHARDS // total)
        shards[idx].append(n)
        acc += w
    outs = []
    for si, names in enumerate(shards):
        out = [HEADER_NOTE, '#include "ast/model_ops.hpp"\n\nnamespace zsql {\n\n']
        for name in names:
            t = schema.types[name]
            cpp = "::zsql::Span" if name == "Span" else name
            out.append("// ---- %s ----\n" % name)
            if isinstance(t, Enum):
                out.extend(gen_enum_special(t, a))
                out.append("%s clone(const %s& value) { return detail::enum_clone(value); }\n" % (cpp, cpp))
                out.append("bool operator==(const %s& a, const %s& b) { return detail::enum_equal(a, b); }\n"
                           % (cpp, cpp))
                out.append("void write_debug(const %s& value, DebugFormatter& out) "
                           "{ detail::enum_debug(value, out); }\n" % cpp)
            else:
                out.append("%s clone(const %s& value) { return detail::record_clone(value); }\n" % (cpp, cpp))
                if name != "Span":
                    out.append("bool operator==(const %s& a, const %s& b) { return detail::record_equal(a, b); }\n"
                               % (cpp, cpp))
                out.append("void write_debug(const %s& value, DebugFormatter& out) "
                           "{ detail::record_debug(value, out); }\n" % cpp)
            if name in a.out_of_line:
                out.append("void box_delete(%s* value) noexcept { detail::guarded_delete(value); }\n" % cpp)
            out.append("\n")
        # Payload operation records of the payload types placed in this shard.
        mine = [p for p in a.payloads if p in payload_set and p in names]
        if si == 0:
            mine = ["node"] + mine
        if mine:
            out.append("namespace detail {\n")
            for p in mine:
                out.append("extern const PayloadOps kPayloadOps_%s;\n" % payload_ident(p))
                out.append("constinit const PayloadOps kPayloadOps_%s = make_payload_ops<%s>(%s);\n"
                           % (payload_ident(p), payload_cpp(p), cstr(p)))
            out.append("}  // namespace detail\n")
        out.append("\n}  // namespace zsql\n")
        outs.append("".join(out))
    return outs


# ---------------------------------------------------------------------------------------------
# Driver
# ---------------------------------------------------------------------------------------------


def output_paths(outdir):
    return [os.path.join(outdir, SUBDIR, f) for f in HEADERS + SOURCES]


def write_if_changed(path, content):
    try:
        with open(path, encoding="utf-8") as fh:
            if fh.read() == content:
                return False
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as fh:
        fh.write(content)
    os.replace(tmp, path)
    return True


def generate(schema_dir, outdir, expect_kinds):
    schema = parse_schema_dir(schema_dir)
    validate(schema, expect_kinds)
    a = analyse(schema)
    files = {
        "kinds.hpp": gen_kinds_hpp(schema, a),
        "model.hpp": gen_model_hpp(schema, a),
        "reflect.hpp": gen_reflect_hpp(schema, a),
        "visit.hpp": gen_visit_hpp(schema, a),
        "kinds.cpp": gen_kinds_cpp(schema, a),
    }
    for i, text in enumerate(gen_shards(schema, a)):
        files["shard_%02d.cpp" % i] = text
    changed = 0
    for fname in HEADERS + SOURCES:
        if write_if_changed(os.path.join(outdir, SUBDIR, fname), files[fname]):
            changed += 1
    return schema, a, changed


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--list-outputs", metavar="OUTDIR")
    ap.add_argument("--schema-dir")
    ap.add_argument("--out")
    ap.add_argument("--expect-kinds", default=str(DEFAULT_KIND_COUNT),
                    help="required number of kinds, or 'any' (default %d)" % DEFAULT_KIND_COUNT)
    args = ap.parse_args(argv)
    if args.list_outputs:
        for p in output_paths(args.list_outputs):
            print(p)
        return 0
    if not args.schema_dir or not args.out:
        ap.error("--schema-dir and --out are required")
    expect = None if args.expect_kinds == "any" else int(args.expect_kinds)
    try:
        schema, a, changed = generate(args.schema_dir, args.out, expect)
    except SchemaError as e:
        sys.stderr.write("gen_ast.py: schema error:\n%s\n" % e)
        return 1
    sys.stderr.write("gen_ast.py: %d kinds, %d records, %d enums, %d payload types; %d files updated\n"
                     % (len(schema.kinds), len(schema.records), len(schema.enums), len(a.payloads), changed))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
