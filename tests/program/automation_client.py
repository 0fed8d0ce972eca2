"""A client of the Orvex automation server, using the standard library only.

It makes a connected Unix socket pair, starts `orvex -automation` with its end
as file descriptor 3, and calls methods by number over the framed protocol:
a little-endian u32 length, then the payload (1 request, 2 reply, 3 event).
"""
import array
import os
import socket
import struct
import subprocess

VT_EMPTY, VT_NULL, VT_I4, VT_R8, VT_BSTR, VT_BOOL = 0, 1, 3, 5, 8, 11
VT_VARIANT, VT_UI1, VT_UI2, VT_UI4, VT_ARRAY = 12, 17, 18, 19, 0x2000

S_OK = 0
E_FAIL = 0x80004005
E_INVALIDARG = 0x80070057
E_OUTOFMEMORY = 0x8007000E
RETRYLATER = 0x8001010A

# The methods in their fixed order: a request names its method by number.
METHODS = """DoCommand DoCommandAsync MacroValue ScalarType ScalarNumeric ScalarString
QvReturnType QvReturnNumeric QvReturnString MatrixData MatrixDataAsVariants
MatrixRowNames MatrixColNames MatrixRowNamesAsVariants MatrixColNamesAsVariants
MatrixRowDim MatrixColDim VariableData VariableDataAsVariants VariableDataFromName
VariableDataFromNameAsVariants VariablesData VariablesDataAsVariants VariablesAllData
VariablesAllDataAsVariants QvVariableIndex VariableLabel VariableLabelArray
VariableLabelAsVariants QvVariableName VariableNameArray VariableNameAsVariants
VariableType VariableTypeArray VariableTypeAsVariants VariableValLabel
VariableValLabelArray VariableValLabelAsVariants VariableValLabelCount
VariableValLabelForValue VariableValLabelLabelArray VariableValLabelLabelAsVariants
VariableValLabelValueArray VariableValLabelValueAsVariants UtilIsOrvexFree
UtilIsOrvexFreeEvent UtilIsQvMissingValue UtilGetQvMissingValue UtilSetOrvexBreak
UtilShowOrvex UtilOrvexErrorCode""".split()
NUMBER = {name: i + 1 for i, name in enumerate(METHODS)}


class Typed:
    """An argument sent with an explicit type."""

    def __init__(self, vt, value):
        self.vt, self.value = vt, value


def encode(v):
    if isinstance(v, Typed):
        vt, x = v.vt, v.value
    elif v is None:
        return struct.pack("<H", VT_NULL)
    elif isinstance(v, bool):
        vt, x = VT_BOOL, v
    elif isinstance(v, int):
        vt, x = VT_I4, v
    elif isinstance(v, float):
        vt, x = VT_R8, v
    else:
        vt, x = VT_BSTR, v
    out = struct.pack("<H", vt)
    if vt in (VT_EMPTY, VT_NULL):
        return out
    if vt == VT_I4:
        return out + struct.pack("<i", x)
    if vt == VT_UI4:
        return out + struct.pack("<I", x)
    if vt == VT_R8:
        return out + struct.pack("<d", x)
    if vt == VT_BOOL:
        return out + struct.pack("<h", -1 if x else 0)
    if vt == VT_UI1:
        return out + struct.pack("<B", x)
    if vt == VT_UI2:
        return out + struct.pack("<H", x)
    if vt == VT_BSTR:
        b = x if isinstance(x, bytes) else x.encode("utf-8")
        return out + struct.pack("<I", len(b)) + b
    raise ValueError("cannot send type %d" % vt)


class Reader:
    def __init__(self, data):
        self.d, self.p = data, 0

    def take(self, fmt):
        vals = struct.unpack_from(fmt, self.d, self.p)
        self.p += struct.calcsize(fmt)
        return vals[0]

    def scalar(self, vt):
        if vt == VT_I4:
            return self.take("<i")
        if vt == VT_UI4:
            return self.take("<I")
        if vt == VT_R8:
            return self.take("<d")
        if vt == VT_BOOL:
            return self.take("<h")
        if vt == VT_UI1:
            return self.take("<B")
        if vt == VT_UI2:
            return self.take("<H")
        if vt == VT_BSTR:
            n = self.take("<I")
            s = bytes(self.d[self.p:self.p + n]).decode("utf-8")
            self.p += n
            return s
        raise ValueError("unknown type %d" % vt)

    def value(self):
        """A tagged value as (type, Python value); arrays are lists (an R8
        array an array of doubles), VARIANT elements (type, value) pairs."""
        vt = self.take("<H")
        if vt in (VT_EMPTY, VT_NULL):
            return vt, None
        if not vt & VT_ARRAY:
            return vt, self.scalar(vt)
        elem, n = vt & ~VT_ARRAY, self.take("<I")
        if elem == VT_R8:
            a = array.array("d")
            a.frombytes(self.d[self.p:self.p + 8 * n])
            self.p += 8 * n
            return vt, a
        if elem == VT_VARIANT:
            return vt, [self.value() for _ in range(n)]
        return vt, [self.scalar(elem) for _ in range(n)]


class Client:
    def __init__(self, orvex, args=("-q",), switch="-automation", cwd=None, stdout=None,
                 stdin=subprocess.DEVNULL):
        self.sock, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
        fd = theirs.fileno()

        def as_fd3():
            if fd == 3:
                os.set_inheritable(3, True)
            else:
                os.dup2(fd, 3)

        # Every other descriptor of Python is closed on exec; only fd 3 passes.
        self.proc = subprocess.Popen([orvex, switch, *args], stdin=stdin,
                                     stdout=stdout or subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, cwd=cwd, close_fds=False,
                                     preexec_fn=as_fd3)
        theirs.close()
        self.buf = bytearray()
        self.events = []

    def _frame(self):
        while True:
            need = 4
            if len(self.buf) >= 4:
                n = struct.unpack_from("<I", self.buf)[0]
                if len(self.buf) >= 4 + n:
                    payload = bytes(self.buf[4:4 + n])
                    del self.buf[:4 + n]
                    return payload
                need = 4 + n - len(self.buf)
            chunk = self.sock.recv(max(65536, need))
            if not chunk:
                raise EOFError("the server closed the connection")
            self.buf += chunk

    def send_payload(self, payload):
        self.sock.sendall(struct.pack("<I", len(payload)) + payload)

    def request(self, method, *args):
        number = NUMBER[method] if isinstance(method, str) else method
        payload = struct.pack("<BHB", 1, number, len(args)) + b"".join(encode(a) for a in args)
        self.send_payload(payload)

    def reply(self):
        """The next reply as (result, type, value); events met on the way are kept."""
        while True:
            p = self._frame()
            if p[0] == 3:
                r = Reader(p)
                r.p = 1
                self.events.append((r.take("<H"), r.value()))
                continue
            assert p[0] == 2, p
            r = Reader(p)
            r.p = 1
            hr = r.take("<I")
            vt, v = r.value()
            assert r.p == len(p), "bytes left after the reply"
            return hr, vt, v

    def call(self, method, *args):
        self.request(method, *args)
        return self.reply()

    def call_into(self, buf, method, *args):
        """Like call, with the reply frame received into buf, a bytearray the
        caller keeps for the next call; an R8 array comes back as a view of
        buf. No event may be on the way."""
        self.request(method, *args)
        assert not self.buf
        view = memoryview(buf)
        got, need = 0, 4
        while got < need:
            n = self.sock.recv_into(view[got:], len(buf) - got)
            if n == 0:
                raise EOFError("the server closed the connection")
            got += n
            if need == 4 and got >= 4:
                need = 4 + struct.unpack_from("<I", buf)[0]
                if need > len(buf):
                    raise ValueError("a reply of %d bytes does not fit the buffer" % need)
        assert got == need and buf[4] == 2
        hr, vt = struct.unpack_from("<IH", buf, 5)
        if vt == VT_ARRAY | VT_R8:
            count = struct.unpack_from("<I", buf, 11)[0]
            return hr, vt, view[15:15 + 8 * count].cast("d")
        r = Reader(bytes(view[:need]))
        r.p = 9
        return (hr,) + r.value()

    def wait_event(self):
        while not self.events:
            p = self._frame()
            assert p[0] == 3, "a reply that nobody asked for"
            r = Reader(p)
            r.p = 1
            self.events.append((r.take("<H"), r.value()))
        return self.events.pop(0)

    def close(self, timeout=30):
        """Closes the connection: the program ends; its exit status."""
        self.sock.close()
        try:
            return self.proc.wait(timeout)
        finally:
            if self.proc.stderr:
                self.stderr = self.proc.stderr.read().decode("utf-8", "replace")
                self.proc.stderr.close()
