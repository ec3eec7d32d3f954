"""Ctrl-C stops a long call with KeyboardInterrupt, and other Python threads
keep running while a call trains (the GIL is released)."""
import os
import signal
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import ordo

from conftest import module_environment

# Calls that run for many seconds unless stopped: the regression optimizer
# with tolerance 0 and no step limit in reach, and the ranking optimizer on
# a problem that does not settle quickly.
LONG_CALLS = {
    "regrofit": "N = 3000; x = rng.standard_normal((10, N)); y = (x ** 2).sum(0)\n"
                "call = lambda: ordo.regrofit(x, y, 10, N, 10 ** 9, 0, 0.1, 100 * np.ones(N), 0, 1, 1, 1, 0, 0, 0, 0)",
    "ordofit": "N = 2000; x = rng.standard_normal((10, N))\n"
               "call = lambda: ordo.ordofit(x, 10, N, 2 ** 31 - 1, 1, 1e6 * np.ones(N - 1), 0, 1, 1, 1, 0, 0, 0, 0, 0)",
}

CHILD = """
import sys, time
import numpy as np
import ordo
rng = np.random.default_rng(1)
{setup}
print("calling", flush=True)
start = time.monotonic()
try:
    call()
    print("returned", flush=True)
except KeyboardInterrupt:
    print("KeyboardInterrupt after %.2f s" % (time.monotonic() - start), flush=True)
print("orderloss", ordo.orderloss([1, 2, 3], 3), flush=True)
"""


@pytest.mark.parametrize("name", sorted(LONG_CALLS))
def test_ctrl_c_raises_keyboard_interrupt_and_the_module_goes_on(name):
    child = subprocess.Popen([sys.executable, "-c", CHILD.format(setup=LONG_CALLS[name])], env=module_environment(),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "calling\n"
        time.sleep(1.0)
        assert child.poll() is None, "the long call ended by itself"
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=2.0)
        waited = time.monotonic() - sent
    finally:
        if child.poll() is None:
            child.kill()
            child.communicate()
    assert child.returncode == 0, err
    lines = out.splitlines()
    assert lines[0].startswith("KeyboardInterrupt after"), out
    assert lines[1] == "orderloss 0.0", out
    assert waited < 2.0


def long_regression(n=2500, steps=400000):
    rng = np.random.RandomState(3)
    x = rng.standard_normal((5, n))
    y = (x ** 2).sum(0)
    return lambda: ordo.regrofit(x, y, 5, n, steps, 0, 0.1, 100 * np.ones(n), 0, 1, 1, 1, 0, 0, 0, 0)


def largest_pause_while(call, caller_is_main):
    """Runs `call` in the main thread or in another, while the other one
    counts in Python; returns (the call's duration, the longest pause of the
    counting thread during it)."""
    stamps, window, done = [], [], threading.Event()

    def timed_call():
        window.append(time.perf_counter())
        call()
        window.append(time.perf_counter())
        done.set()

    def count():
        while not done.is_set():
            stamps.append(time.perf_counter())

    other = threading.Thread(target=count if caller_is_main else timed_call)
    other.start()
    if caller_is_main:
        time.sleep(0.05)
        timed_call()
    else:
        count()
    other.join()
    start, end = window
    inside = [t for t in stamps if start <= t <= end]
    gaps = np.diff([start] + inside + [end])
    return end - start, gaps.max()


@pytest.mark.parametrize("caller_is_main", [False, True], ids=["call-in-thread", "call-in-main"])
def test_python_threads_run_while_a_call_trains(caller_is_main):
    duration, pause = largest_pause_while(long_regression(), caller_is_main)
    assert duration > 0.2, "the call is too short to tell"
    # Holding the GIL would stop the counting thread for the whole call; a
    # busy machine may pause it for a while anyway.
    assert pause < duration / 2, (duration, pause)


EXIT_WHILE_THREADS_CALL = """
import threading, time
import numpy as np
import ordo
N = 300
rng = np.random.default_rng(2)
x = rng.standard_normal((4, N)); y = (x ** 2).sum(0)
started = threading.Barrier(5)
def loop():
    started.wait()
    while True:
        ordo.regrofit(x, y, 4, N, 2000, 0, 0.1, np.ones(N), 0, 1, 1, 1, 0, 0, 0, 0)
for _ in range(4):
    threading.Thread(target=loop, daemon=True).start()
started.wait()
time.sleep(0.2)
print("leaving", flush=True)
"""


def test_python_exits_cleanly_while_daemon_threads_are_inside_calls():
    # Python ends such threads when they ask for the GIL back during its exit;
    # the process must still end normally, every time.
    for _ in range(3):
        run = subprocess.run([sys.executable, "-c", EXIT_WHILE_THREADS_CALL], env=module_environment(),
                             capture_output=True, text=True, timeout=60)
        assert (run.returncode, run.stdout) == (0, "leaving\n"), run.stderr
