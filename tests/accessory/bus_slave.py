"""The slave end of the accessory line for the test scripts: pymodbus's ASCII framer and messages (never the
unit's own frame code) to take requests off a line and put replies on it."""
import os
import termios
import time
import tty

from pymodbus.factory import ServerDecoder
from pymodbus.framer.ascii_framer import ModbusAsciiFramer
from pymodbus.pdu import ExceptionResponse
from pymodbus.register_read_message import ReadHoldingRegistersResponse
from pymodbus.register_write_message import WriteMultipleRegistersResponse


def make_raw(fd):
    tty.setraw(fd)
    attrs = termios.tcgetattr(fd)
    attrs[3] &= ~termios.ECHO
    termios.tcsetattr(fd, termios.TCSANOW, attrs)


def open_line(path):
    # The unit makes the link when it starts; wait for it.
    for _ in range(600):
        if os.path.exists(path):
            break
        time.sleep(0.1)
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
    make_raw(fd)
    return fd


def answer_in_time():
    """A device on the line answers within the unit's 40 ms: on a loaded machine the script takes a real-time
    priority, where it may, so that it still does (else a late reply is read as the answer to the next request)."""
    try:
        os.sched_setscheduler(0, os.SCHED_FIFO, os.sched_param(1))
    except (AttributeError, OSError):
        pass


class FrameReader:
    """Collects a line's characters; feed() returns the requests of the frames completed so far."""

    def __init__(self):
        answer_in_time()  # the thread that reads the line
        self.framer = ModbusAsciiFramer(ServerDecoder())
        self.pending = b""

    def feed(self, chunk):
        self.pending += chunk
        found = []
        while b"\n" in self.pending:
            frame, self.pending = self.pending.split(b"\n", 1)
            start = frame.rfind(b":")
            if start >= 0:
                self.framer.processIncomingPacket(frame[start:] + b"\n", found.append, unit=0, single=True)
        return found


def requests(fd):
    """The requests of the line's frames, until the line ends."""
    reader = FrameReader()
    while True:
        chunk = os.read(fd, 256)
        if not chunk:
            return
        yield from reader.feed(chunk)


def registers_reply(values):
    return ReadHoldingRegistersResponse(list(values))


def write_reply(request):
    return WriteMultipleRegistersResponse(request.address, len(request.values))


def exception_reply(request, code):
    return ExceptionResponse(request.function_code, code)


def send(fd, unit, reply):
    reply.unit_id = unit
    os.write(fd, ModbusAsciiFramer(ServerDecoder()).buildPacket(reply))
