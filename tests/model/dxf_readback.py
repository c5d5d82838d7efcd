"""Reads a DXF drawing with ezdxf, as another CAD program would, and prints
what it kept: the audit's findings, then every entity of the model space with
its handle and its coordinates as the bits of 32-bit floats.

Exit code 3 when ezdxf is not installed."""
import struct
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(3)


def bits(v):
    return "%08X" % struct.unpack("<I", struct.pack("<f", v))[0]


def point(p):
    return " ".join(bits(c) for c in (p.x, p.y, p.z))


doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("audit errors %d fixes %d" % (len(auditor.errors), len(auditor.fixes)))
for e in auditor.errors:
    print("error", e.message)
for e in doc.modelspace():
    kind = e.dxftype()
    if kind == "POINT":
        print(kind, e.dxf.handle, point(e.dxf.location))
    elif kind == "LINE":
        print(kind, e.dxf.handle, point(e.dxf.start), point(e.dxf.end))
    elif kind == "POLYLINE":
        shape = "3d" if e.is_3d_polyline else "2d"
        print(kind, e.dxf.handle, shape, " ".join(point(v.dxf.location) for v in e.vertices))
    else:
        print(kind, e.dxf.handle)
