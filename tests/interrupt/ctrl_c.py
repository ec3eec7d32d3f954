"""Ctrl-C during a long call, as a user at Octave's prompt presses it.

Starts octave-cli in a pseudo-terminal, runs long calls of the modules, sends
SIGINT while each runs, and checks that the prompt comes back within a
second with the call's <function>:interrupted error, and that the next command
works. Other signals that Octave catches (a child started with
system(..., false, 'async') ending, SIGUSR1, ...) must not stop a call.
Usage: ctrl_c.py <folder of the modules>
"""
import os
import pty
import re
import select
import signal
import sys
import time

# name: (set-up, long call)
LONG_CALLS = {
    # The regression optimizer with tolerance 0 and no step limit in reach.
    "regrofit": ("N = 3000; x = randn(10, N); y = sum(x.^2);",
                 "regrofit(x, y, 10, N, 1e9, 0, 0.1, 100 * ones(N, 1), 0, 1, 1, 1, 0, 0, 0, 0);"),
    # The ranking optimizer on a problem that does not settle in a few seconds.
    "ordofit": ("N = 2000; x = randn(10, N);",
                "ordofit(x, 10, N, intmax('int32'), 1, 1e6 * ones(N - 1, 1), 0, 1, 1, 1, 0, 0, 0, 0, 0);"),
    # ordomin while its Gaussian ranking model trains: the stop must end the
    # run, not fall back to plain generations (20-D, so that training takes
    # most of the time; the quadratic model would solve this in a second).
    "ordomin": ("f = @(x) sum ((1e3 .^ ((0:19)' / 19)) .* x.^2); "
                "o = struct ('MaxFunEvals', 1e7, 'StopFitness', -Inf, 'QuadraticModel', false);",
                "ordomin (f, 3 * ones (20, 1), 1, o);"),
    # An evaluator over many query points.
    "ordoeval": ("N = 1000; x = randn(10, N); z = randn(10, 2e6);",
                 "ordoeval(x, z, 2e6, 10, N, ones(N - 1, 1), 1, 1, 0, 0, 0, 20, 0, 0, 0, 0);"),
}


class Session:
    def __init__(self, mexdir):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execvp("octave-cli", ["octave-cli", "--norc", "--no-history", "--no-window-system",
                                     "--interactive", "--no-line-editing"])
        self.text = ""
        self.prompts = 0
        self.wait_prompt(30)
        self.command("addpath('%s'); randn('seed', 1);" % mexdir, 10)

    def read(self, until, timeout):
        end = time.time() + timeout
        while time.time() < end:
            ready, _, _ = select.select([self.fd], [], [], 0.02)
            if ready:
                try:
                    chunk = os.read(self.fd, 65536)
                except OSError:
                    return False
                self.text += chunk.decode(errors="replace")
                if until in self.text:
                    return True
        return False

    def wait_prompt(self, timeout):
        self.prompts += 1
        return self.read("octave:%d>" % self.prompts, timeout)

    def command(self, line, timeout):
        self.text = ""
        os.write(self.fd, (line + "\n").encode())
        if not self.wait_prompt(timeout):
            raise RuntimeError("no prompt after: %s\n%s" % (line, self.text))
        return self.text

    def close(self):
        try:
            os.write(self.fd, b"exit\n")
            os.waitpid(self.pid, 0)
        except OSError:
            pass


# Signals that Octave catches and that are not a request to stop.
OTHER_SIGNALS = ["SIGUSR1", "SIGUSR2", "SIGALRM", "SIGPIPE"]


def other_signals_do_not_stop(session):
    """A long regrofit goes on while an async child ends and while the other
    signals arrive, and stops at Ctrl-C. Prints which signals stopped it."""
    setup, call = LONG_CALLS["regrofit"]
    session.command(setup, 30)
    session.text = ""
    os.write(session.fd, ("p = system('sleep 1', false, 'async'); disp('started'); "
                          "try, %s catch e, disp(e.identifier), end\n" % call).encode())
    if not session.read("started", 30):
        raise RuntimeError("the call did not start: " + session.text)
    prompt = "octave:%d>" % (session.prompts + 1)
    table = []
    # The child ends after 1 s: Octave gets SIGCHLD.
    table.append(("SIGCHLD (async child ends)", session.read(prompt, 2.0)))
    for name in OTHER_SIGNALS:
        if table[-1][1]:
            break
        os.kill(session.pid, getattr(signal, name))
        table.append((name, session.read(prompt, 0.5)))
    running = not table[-1][1]
    if running:
        os.kill(session.pid, signal.SIGINT)
        back = session.wait_prompt(10)
        table.append(("SIGINT", back and "regrofit:interrupted" in session.text))
    else:
        session.prompts += 1
    for name, stopped in table:
        print("%-27s %s" % (name, "stops the call" if stopped else "does not stop the call"))
    after = session.command("disp(40 + 2)", 10)
    ok = running and table[-1][1] and "42" in after
    if not ok:
        print(session.text)
    return ok


def main():
    session = Session(sys.argv[1])
    failures = 0
    try:
        if not other_signals_do_not_stop(session):
            failures += 1
        for name, (setup, call) in LONG_CALLS.items():
            session.command(setup, 30)
            session.text = ""
            os.write(session.fd, ("disp('started'); tic; try, %s catch e, disp(e.identifier), end, toc\n"
                                  % call).encode())
            if not session.read("started", 30):
                raise RuntimeError("the call did not start: " + session.text)
            time.sleep(1.0)
            sent = time.time()
            os.kill(session.pid, signal.SIGINT)
            back = session.wait_prompt(10)
            waited = time.time() - sent
            output = session.text
            # A module reports its own identifier; ordomin passes on the one
            # of the module it was in (or Octave stops it between calls).
            stopped = re.search(r"(\w+):interrupted", output)
            expected = name == "ordomin" or (stopped is not None and stopped.group(1) == name)
            ok = back and waited < 1.0 and expected
            after = session.command("disp(40 + 2)", 10)
            ok = ok and "42" in after
            print("%-9s prompt after %.3f s, %s; next command %s" %
                  (name, waited, "error " + stopped.group(0) if stopped else "no interrupted error",
                   "works" if "42" in after else "FAILED"))
            if not ok:
                print(output)
                failures += 1
    finally:
        session.close()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
