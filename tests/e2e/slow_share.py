#!/usr/bin/python3
"""A folder seen through a file system that answers every operation only
after a delay, as a server share behind a slow network does:
    slow_share.py FOLDER MOUNTPOINT SECONDS
Runs in the foreground until it is unmounted (fusermount3 -u MOUNTPOINT)."""
import errno
import os
import sys
import time

from fusepy import FUSE, FuseOSError, Operations


class SlowPassthrough(Operations):
    def __init__(self, root, delay):
        self.root = root
        self.delay = delay

    def _path(self, path):
        time.sleep(self.delay)
        return os.path.join(self.root, path.lstrip("/"))

    def getattr(self, path, fh=None):
        try:
            st = os.lstat(self._path(path))
        except OSError as e:
            raise FuseOSError(e.errno)
        keys = ("st_mode", "st_nlink", "st_uid", "st_gid", "st_size", "st_atime", "st_mtime", "st_ctime")
        result = {key: getattr(st, key) for key in keys}
        result["st_mtime"] = st.st_mtime_ns / 1e9
        return result

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self._path(path))

    def open(self, path, flags):
        try:
            return os.open(self._path(path), flags)
        except OSError as e:
            raise FuseOSError(e.errno)

    def read(self, path, size, offset, fh):
        time.sleep(self.delay)
        os.lseek(fh, offset, os.SEEK_SET)
        return os.read(fh, size)

    def release(self, path, fh):
        os.close(fh)
        return 0

    def statfs(self, path):
        return {"f_bsize": 4096, "f_blocks": 1 << 20, "f_bavail": 1 << 19, "f_bfree": 1 << 19}


if __name__ == "__main__":
    folder, mountpoint, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    # Without the kernel's caches every call reaches this file system.
    FUSE(SlowPassthrough(folder, seconds), mountpoint, foreground=True, nothreads=False, ro=True,
         attr_timeout=0, entry_timeout=0, negative_timeout=0, direct_io=True)
