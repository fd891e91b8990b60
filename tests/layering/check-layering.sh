#!/usr/bin/env bash
# Keeps the layering of the platform: foundation builds on nothing above it, and the libraries
# underneath (cairo, pango, SDL, GLib, GIO and GStreamer) stay behind the platform's public headers, so the
# screens are written against platform/ alone. Headers in a module's private/ folder are the
# platform's own plumbing: they may name those libraries, and only platform/ and tests/ include them.
# Usage: check-layering.sh SOURCE_DIR
set -u
shopt -s lastpipe
cd "${1:?usage: check-layering.sh SOURCE_DIR}" || exit 2

failed=0
# Reads grep -n hits ("file:line:text") and lists them under the rule they break.
report() {
    local rule=$1 hits
    hits=$(cat)
    [ -z "$hits" ] && return
    echo "Layering broken: $rule"
    sed 's/^/    /' <<<"$hits"
    failed=1
}

screens=(app editor share controls text bench)
public_headers=$(find platform "${screens[@]}" -name '*.h' -not -path '*/private/*' | sort)

# Foundation is the bottom layer: it includes and links nothing else of the platform.
grep -rn --include='*.h' --include='*.cpp' -E '#include "platform/' platform/foundation |
    grep -v '#include "platform/foundation/' |
    report "foundation includes nothing from the layers above it"
grep -H -n -o -E '\bqb_[a-z_]+' platform/foundation/CMakeLists.txt | grep -v -E ':(qb_module|qb_foundation)$' |
    report "foundation links nothing from the layers above it"

# Public headers neither include the libraries underneath nor name their types.
libraries='#include *[<"](cairo|pango/|SDL|glib|gio/|gobject/|gst/)'
types='\b(cairo_t|cairo_[a-z_]+_t|_cairo[a-z_]*|_?Pango(Attribute|AttrList|Context|Coverage|Font|FontDescription|FontFace|FontFamily|FontMap|FontMetrics|GlyphItem|GlyphString|Item|Language|Layout|LayoutIter|LayoutLine|Matrix|Rectangle|TabArray)|SDL_[A-Z][A-Za-z]*|G(AppInfo|AppLaunchContext|AsyncResult|Bytes|Cancellable|DBus[A-Za-z]+|Error|File|FileInfo|HashTable|Icon|List|MainContext|MainLoop|Object|SList|Source|Subprocess|Variant)|_?Gst[A-Z][A-Za-z]*|gst_[a-z_]+|g(char|uchar|int|uint|int32|uint32|int64|uint64|long|ulong|boolean|pointer|constpointer|size|ssize|double|float))\b'
[ -n "$public_headers" ] && grep -H -n -E "$libraries" $public_headers |
    report "a public header includes no cairo, pango, SDL, GLib, GIO or GStreamer header (hide it, or move the header to private/)"
[ -n "$public_headers" ] && grep -H -n -E "$types" $public_headers | grep -v -E ':[0-9]+: *//' |
    report "a public header names no cairo, pango, SDL, GLib, GIO or GStreamer type (hide it, or move the header to private/)"

# Private headers stay inside the platform: no public header and no screen includes one.
[ -n "$public_headers" ] && grep -H -n -E '#include "platform/[a-z]+/private/' $public_headers |
    report "a public header includes no private header"
grep -rn --include='*.h' --include='*.cpp' -E '#include "platform/[a-z]+/private/' "${screens[@]}" |
    report "the screens and benchmarks include no private header of the platform"

exit $failed
