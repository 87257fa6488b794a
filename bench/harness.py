"""What the benchmarks start beside the program and stop again: an X server,
a private sound-server session and a private speech server. Each is a
context manager; under an ExitStack they stop in the reverse order, also
when a measurement fails. Every process started here is sent SIGTERM when
the benchmark's own process dies, so that not even a killed run leaves
one behind.
"""
import os
import subprocess
import tempfile
import time


def spawn(argv, env, log, **kw):
    """Starts a process that the kernel ends with the benchmark (setpriv's
    parent-death signal survives the exec); stdout to log unless given."""
    return subprocess.Popen(["setpriv", "--pdeathsig", "TERM", *map(str, argv)], env=env,
                            stdout=kw.pop("stdout", log), stderr=log, **kw)


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
    proc.wait()


def cpu_seconds(pid, task=None):
    """User plus system time of a process, or of one of its threads."""
    path = f"/proc/{pid}/task/{task}/stat" if task else f"/proc/{pid}/stat"
    try:
        with open(path) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError):
        return 0.0


def client_env(base, display, **extra):
    """The environment of a program on our X server: SDL may not pick
    another video driver or a Wayland compositor of the caller's."""
    env = dict(base, DISPLAY=display, **extra)
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def await_window(proc, env):
    """Until the program's window shows, and two seconds more for its start-up."""
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(proc.pid)], env=env,
                   capture_output=True, timeout=20)
    time.sleep(2.0)


def _await_path(path, what, tries=500):
    for _ in range(tries):
        if os.path.exists(path):
            return
        time.sleep(0.01)
    raise RuntimeError(f"{what} didn't start: no {path}")


class _Started:
    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Xvfb(_Started):
    """An X server of our own; -displayfd names a free display once it answers."""

    def __init__(self, out):
        log = open(os.path.join(out, "xvfb.log"), "w")
        r, w = os.pipe()
        self.proc = spawn(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                          None, log, pass_fds=(w,))
        os.close(w)
        with os.fdopen(r) as named:
            number = named.readline().strip()
        if not number:
            raise RuntimeError("Xvfb didn't start: see " + log.name)
        self.display = ":" + number
        self.pid = self.proc.pid

    def close(self):
        stop(self.proc)


class SoundServer(_Started):
    """A private PipeWire session in a fresh 0700 runtime folder: dbus-daemon,
    then pipewire, WirePlumber and pipewire-pulse on its bus, with two null
    sinks, "speakers" (the default) and "plain"."""

    def __init__(self, out):
        self.dir = tempfile.mkdtemp(prefix="earshot-bench-")  # short enough for sockets
        self.log = open(os.path.join(out, "server.log"), "a")
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.dir, DBUS_SESSION_BUS_ADDRESS=f"unix:path={self.dir}/bus",
                        XDG_STATE_HOME=self.dir + "/state", XDG_CONFIG_HOME=self.dir + "/config", HOME=self.dir)
        for k in ("PULSE_SERVER", "PIPEWIRE_REMOTE", "PIPEWIRE_LATENCY", "SDL_AUDIODRIVER"):
            self.env.pop(k, None)
        bus = "--address=" + self.env["DBUS_SESSION_BUS_ADDRESS"]
        self.procs = [spawn(["dbus-daemon", "--session", "--nofork", bus], self.env, self.log)]
        _await_path(os.path.join(self.dir, "bus"), "dbus-daemon")
        self.start()

    def start(self):
        """The server's processes on the bus, playing to the speakers by default."""
        self.procs.append(spawn(["pipewire"], self.env, self.log))
        _await_path(os.path.join(self.dir, "pipewire-0"), "pipewire")
        self.procs += [spawn(["wireplumber"], self.env, self.log), spawn(["pipewire-pulse"], self.env, self.log)]
        for _ in range(100):
            if self.pactl("info", check=False):
                break
            time.sleep(0.1)
        for sink in ("speakers", "plain"):
            self.pactl("load-module", "module-null-sink", "sink_name=" + sink, "format=float32le", "rate=48000",
                       "channels=2")
        for _ in range(100):
            self.pactl("set-default-sink", "speakers", check=False)
            if self.pactl("get-default-sink", check=False).strip() == "speakers":
                break
            time.sleep(0.1)

    def stop(self):
        """The server's processes end, as a restart of their services ends
        them; the bus stays."""
        for p in reversed(self.procs[1:]):
            stop(p)
        del self.procs[1:]
        for name in ("pipewire-0", "pipewire-0-manager", "pulse/native"):
            try:
                os.remove(os.path.join(self.dir, name))
            except OSError:
                pass

    def pactl(self, *args, check=True):
        r = subprocess.run(["pactl", *args], env=self.env, capture_output=True, text=True, timeout=10)
        if check and r.returncode != 0:
            raise RuntimeError("pactl %s: %s" % (args[0], r.stderr))
        return r.stdout if r.returncode == 0 else ""

    def pids(self):
        """pipewire, wireplumber, pipewire-pulse."""
        return [p.pid for p in self.procs[1:]]

    def close(self):
        for p in reversed(self.procs):
            stop(p)


class SpeechServer(_Started):
    """A speech-dispatcher of our own in folder, whose one module writes each
    message to folder/said instead of speaking it: the game's words reach a
    real server on a machine without a sound card. Clients find it at
    self.address (SPEECHD_ADDRESS)."""

    def __init__(self, folder):
        folder = os.path.abspath(folder)
        os.makedirs(os.path.join(folder, "conf", "modules"), exist_ok=True)
        with open(os.path.join(folder, "conf", "speechd.conf"), "w") as f:
            f.write(f'LogLevel 3\nLogDir "{folder}"\nAudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                    'AddModule "recorder" "sd_generic" "recorder.conf"\nDefaultModule recorder\n'
                    'DefaultLanguage "en"\n')
        with open(os.path.join(folder, "conf", "modules", "recorder.conf"), "w") as f:
            f.write(f'GenericExecuteSynth "printf \'%s\\\\n\' \\"$DATA\\" >> {folder}/said"\n'
                    'GenericLanguage "en" "en" "utf-8"\nAddVoice "en" "MALE1" "recorder"\n')
        sock = os.path.join(folder, "sock")
        env = dict(os.environ, XDG_RUNTIME_DIR=folder, HOME=folder)
        self.proc = spawn(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", f"{folder}/conf",
                           "--communication-method", "unix_socket", "--socket-path", sock],
                          env, open(os.path.join(folder, "server.log"), "w"))
        _await_path(sock, "speech-dispatcher", tries=1000)
        self.address = "unix_socket:" + sock

    def close(self):
        stop(self.proc)
