"""Runs a gretl script in batch mode for the benchmarks that time gretl beside
the program."""
import os
import shutil
import subprocess
import tempfile


def gretl_batch(script):
    """gretlcli's output for the script, run in a scratch folder that is also
    its HOME, or None when gretlcli is not installed."""
    if not shutil.which("gretlcli"):
        return None
    work = tempfile.mkdtemp(prefix="orvex-gretl-")
    try:
        path = os.path.join(work, "job.inp")
        with open(path, "w") as f:
            f.write(script)
        return subprocess.run(["gretlcli", "-b", path], cwd=work, capture_output=True, text=True,
                              env=dict(os.environ, HOME=work)).stdout
    finally:
        shutil.rmtree(work, ignore_errors=True)
