"""Reads an `strace -f -e trace=%file,%network` log of the program and tells what it
should not have done: write to the file system, start another program, or use a
socket other than its X display and its D-Bus buses."""

import os
import re

# Calls that change the file system whatever their arguments.
WRITING_CALLS = {
    "creat", "rename", "renameat", "renameat2", "unlink", "unlinkat", "mkdir", "mkdirat", "rmdir",
    "link", "linkat", "symlink", "symlinkat", "truncate", "chmod", "fchmodat", "fchmodat2", "chown",
    "lchown", "fchownat", "utime", "utimes", "utimensat", "futimesat", "mknod", "mknodat", "setxattr",
    "lsetxattr", "removexattr", "lremovexattr", "mount", "umount2", "chroot", "pivot_root", "acct",
    "swapon", "swapoff", "quotactl",
}
OPENING_CALLS = {"open", "openat", "openat2"}
WRITE_FLAGS = re.compile(r"\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND|TMPFILE)\b")
# Receiving connections or addressing datagrams is never the program's business.
SERVING_CALLS = {"bind", "listen", "accept", "accept4"}

CALL = re.compile(r"^(\d+)\s+(?:<\.\.\. )?([a-z_0-9]+)\((.*)$")
QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')
UNIX_ADDRESS = re.compile(r'sun_path=(@?)"((?:[^"\\]|\\.)*)"')


def bus_sockets(address):
    """The socket names a D-Bus address lets a client connect to, "@" marking the
    abstract namespace as strace writes it."""
    sockets = set()
    for entry in address.split(";"):
        if not entry.startswith("unix:"):
            continue
        fields = dict(field.split("=", 1) for field in entry[5:].split(",") if "=" in field)
        if "path" in fields:
            sockets.add(fields["path"])
        if "abstract" in fields:
            sockets.add("@" + fields["abstract"])
    return sockets


class Audit:
    def __init__(self, program_path, display, bus_address, runtime_dir, existing_dirs=(), writable_dirs=()):
        self.program_path = os.path.realpath(program_path)
        number = display.lstrip(":").split(".")[0]
        x_socket = f"/tmp/.X11-unix/X{number}"
        self.display_sockets = {x_socket, "@" + x_socket}
        self.bus_sockets = bus_sockets(bus_address)
        # The accessibility bus lives in the private runtime directory.
        self.accessibility_prefix = os.path.join(runtime_dir, "at-spi") + "/"
        # The toolkit makes sure the runtime directory exists by trying to create it;
        # it exists (the session made it, private), so nothing is written. Where the
        # program chose the directory itself, it is one of existing_dirs.
        dirs = "|".join(re.escape(d.rstrip("/")) for d in (runtime_dir, *existing_dirs))
        self.runtime_dir_check = re.compile(r'mkdir\("(?:' + dirs + r')/?", 0700\) = -1 EEXIST')
        home = os.path.expanduser("~")
        cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(home, ".cache")
        # fontconfig refreshes its cache of the installed fonts when it is stale; a
        # scenario may allow folders of its own.
        self.writable_prefixes = (os.path.join(cache, "fontconfig") + "/", "/var/cache/fontconfig/",
                                  *(os.path.join(d, "") for d in writable_dirs))
        self.findings = []
        self.display_connections = 0
        self.execs = 0

    def writable(self, path):
        return path.startswith(self.writable_prefixes)

    def allowed_socket(self, name):
        if name in self.display_sockets:
            self.display_connections += 1
            return True
        return name in self.bus_sockets or name.startswith(self.accessibility_prefix)

    def read(self, line):
        match = CALL.match(line)
        if not match or line.startswith(match.group(1) + " <..."):
            return  # a resumed call's result, a signal, an exit
        call, args = match.group(2), match.group(3)
        paths = QUOTED.findall(args)
        if call == "mkdir" and self.runtime_dir_check.search(line):
            return
        if call in WRITING_CALLS and not all(self.writable(p) for p in paths):
            self.findings.append(line)
        elif call in OPENING_CALLS and WRITE_FLAGS.search(args) and not all(self.writable(p) for p in paths):
            self.findings.append(line)
        elif call in ("execve", "execveat"):
            self.execs += 1
            if self.execs > 1 or not paths or os.path.realpath(paths[0]) != self.program_path:
                self.findings.append(line)
        elif call == "socket" and not re.match(r"AF_(UNIX|LOCAL)\b", args):
            self.findings.append(line)
        elif call in ("connect", "sendto", "sendmsg"):
            names = ["".join(m) for m in UNIX_ADDRESS.findall(args)]
            if call == "connect" or "sa_family=" in args:
                if not names or not all(self.allowed_socket(n) for n in names):
                    self.findings.append(line)
        elif call in SERVING_CALLS:
            self.findings.append(line)


def audit(lines, program_path, display, bus_address, runtime_dir, existing_dirs=(), writable_dirs=()):
    result = Audit(program_path, display, bus_address, runtime_dir, existing_dirs, writable_dirs)
    for line in lines:
        result.read(line.rstrip("\n"))
    return result
