"""The remote folders over ssh, against ssh's own baselines on the same link: an sshd of the benchmark's own on
127.0.0.1 (keys, configuration and known hosts in a temporary folder), reached directly and through the delay
relay at 0, 10 and 50 ms round trips. Run as bench/benchmark.py --remote."""
import contextlib
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import benchmark

SSHD = "/usr/sbin/sshd"
SSH = "/usr/bin/ssh"
RELAY = os.path.join(benchmark.BUILD, "bench", "quendril-delay-relay")
ONE_WAY_DELAYS_MS = (0, 5, 25)  # round trips of 0, 10 and 50 ms
SMALL_FILES = 2_000
SMALL_FILE_BYTES = 4096
RUNS = 3  # of each 1 GB transfer
LISTING_RUNS = 5
RELAY_LIFETIME_S = 3 * 3600
PING_ROUNDS = 200


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_listening(port, process, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise RuntimeError(f"{process.args[0]} ended with status {process.returncode}")
        with socket.socket() as probe:
            if probe.connect_ex(("127.0.0.1", port)) == 0:
                return
        time.sleep(0.02)
    raise RuntimeError(f"nothing listens on 127.0.0.1:{port}")


def stop(process):
    """Ends a process the benchmark started, by its process id."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


@contextlib.contextmanager
def ssh_server(folder):
    """sshd on a free port of 127.0.0.1 with a host key and a user key of its own; yields its port and the
    client configuration that reaches it through any port (the host key is known by an alias, so the relays'
    ports need no entries of their own). sshd needs its absolute path, /run/sshd, and StrictModes no for keys
    in a temporary folder."""
    os.makedirs("/run/sshd", mode=0o755, exist_ok=True)
    for key, comment in (("host_key", "host"), ("user_key", "user")):
        subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", comment, "-f",
                        os.path.join(folder, key)], check=True)
    shutil.copy(os.path.join(folder, "user_key.pub"), os.path.join(folder, "authorized_keys"))
    port = free_port()
    with open(os.path.join(folder, "sshd_config"), "w") as config:
        config.write(f"Port {port}\nListenAddress 127.0.0.1\nHostKey {folder}/host_key\n"
                     f"AuthorizedKeysFile {folder}/authorized_keys\nStrictModes no\nPidFile none\nUsePAM no\n"
                     "PasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                     "PermitRootLogin prohibit-password\nUseDNS no\nMaxStartups 100\nMaxSessions 100\n"
                     "LogLevel ERROR\nSubsystem sftp /usr/lib/openssh/sftp-server\n")
    with open(os.path.join(folder, "host_key.pub")) as key:
        known = "bench-server " + key.read()
    with open(os.path.join(folder, "known_hosts"), "w") as hosts:
        hosts.write(known)
    client = os.path.join(folder, "ssh_config")
    with open(client, "w") as config:
        config.write(f"Host *\n  HostKeyAlias bench-server\n  CheckHostIP no\n"
                     f"  UserKnownHostsFile {folder}/known_hosts\n  GlobalKnownHostsFile /dev/null\n"
                     f"  IdentityFile {folder}/user_key\n  IdentitiesOnly yes\n  IdentityAgent none\n"
                     "  StrictHostKeyChecking yes\n  BatchMode yes\n  UpdateHostKeys no\n  ConnectTimeout 10\n")
    with open(os.path.join(folder, "sshd.log"), "w") as log:
        sshd = subprocess.Popen([SSHD, "-D", "-e", "-f", os.path.join(folder, "sshd_config")],
                                stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    try:
        wait_listening(port, sshd)
        yield port, client
    finally:
        stop(sshd)


@contextlib.contextmanager
def relay(one_way_ms, target_port):
    """The delay relay in front of target_port; yields the port it listens on."""
    process = subprocess.Popen([RELAY, "--lifetime", str(RELAY_LIFETIME_S), str(one_way_ms), str(target_port)],
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True)
    try:
        port = int(process.stdout.readline())
        yield port
    finally:
        stop(process)


def round_trip_ms(port):
    """The median time of one byte there and back through port."""
    times = []
    with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
        connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        for _ in range(PING_ROUNDS):
            start = time.perf_counter()
            connection.sendall(b"x")
            if connection.recv(1) != b"x":
                raise RuntimeError("the echo did not come back")
            times.append(time.perf_counter() - start)
    return statistics.median(times) * 1000


def best_time(command, runs=RUNS, env=None, stdin_path=None, before=None):
    """The best wall time (s) of runs of command, its output dropped; before() runs ahead of each."""
    best = None
    for _ in range(runs):
        if before:
            before()
        with open(stdin_path or os.devnull, "rb") as stdin:
            start = time.perf_counter()
            subprocess.run(command, stdin=stdin, stdout=subprocess.DEVNULL, check=True, env=env)
            elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def ssh_command(client, port, remote_command):
    return [SSH, "-F", client, "-p", str(port), "127.0.0.1", remote_command]


def tool_environment(folder, client, runtime):
    """The environment the program's tools run in: an ssh first on PATH that reads the benchmark's client
    configuration (the transport starts "ssh" without a shell), and a private runtime folder for the control
    sockets."""
    wrapper_folder = os.path.join(folder, "bin")
    os.makedirs(wrapper_folder, exist_ok=True)
    wrapper = os.path.join(wrapper_folder, "ssh")
    with open(wrapper, "w") as script:
        script.write(f'#!/bin/sh\nexec {SSH} -F {client} "$@"\n')
    os.chmod(wrapper, 0o755)
    return dict(os.environ, PATH=wrapper_folder + os.pathsep + os.environ["PATH"], XDG_RUNTIME_DIR=runtime,
                XDG_DATA_HOME=os.path.join(folder, "data"), XDG_CONFIG_HOME=os.path.join(folder, "config"))


def tool_answers(command, env, cwd, worked):
    """None when the tool did what command asks (worked() says so, from what it printed and what it left on
    the server), else the first line of why not. It runs in a scratch folder: a tool that takes the remote
    text for a local path makes its folders there."""
    try:
        result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, env=env,
                                cwd=cwd, timeout=300)
    except (OSError, subprocess.TimeoutExpired) as error:
        return str(error)
    if result.returncode == 0 and worked(result.stdout):
        return None
    lines = result.stderr.strip().splitlines()
    return lines[0] if lines else "does not take remote folder texts yet"


def ensure_small_files(base):
    """2,000 files of 4 KB in 20 folders, made once and kept."""
    root = os.path.join(base, f"small-{SMALL_FILES}")
    marker = os.path.join(root, "complete")
    if not os.path.exists(marker):
        subprocess.run(["rm", "-rf", root], check=True)
        for index in range(SMALL_FILES):
            folder = os.path.join(root, "files", f"folder {index // 100}")
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, f"file_{index:04d}.dat"), "wb") as handle:
                handle.write(os.urandom(SMALL_FILE_BYTES))
        open(marker, "w").close()
    return os.path.join(root, "files")


def rate(seconds):
    return f"{benchmark.BIG_FILE_BYTES / seconds / 1e6:.0f} MB/s"


@contextlib.contextmanager
def linked(one_way_ms, port):
    """port itself when one_way_ms is None, else the relay in front of it."""
    if one_way_ms is None:
        yield port
    else:
        with relay(one_way_ms, port) as relayed:
            yield relayed


def tcp_seconds(port, size=benchmark.BIG_FILE_BYTES):
    """The time size bytes take over one TCP connection to the sink on port, until the sink has them all."""
    block = b"\0" * (1 << 20)
    with socket.create_connection(("127.0.0.1", port), timeout=60) as connection:
        start = time.perf_counter()
        for _ in range(size // len(block)):
            connection.sendall(block)
        connection.shutdown(socket.SHUT_WR)
        if connection.recv(16) != b"done":
            raise RuntimeError("the sink did not take every byte")
        return time.perf_counter() - start


@contextlib.contextmanager
def local_server(handle):
    """A server on 127.0.0.1 that gives each connection, one at a time, to handle; yields its port."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    listener.settimeout(0.2)
    done = threading.Event()

    def serve():
        while not done.is_set():
            try:
                connection, _ = listener.accept()
            except socket.timeout:
                continue
            with connection:
                connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                handle(connection)

    thread = threading.Thread(target=serve, daemon=True)
    thread.start()
    try:
        yield listener.getsockname()[1]
    finally:
        done.set()
        thread.join(5)
        listener.close()


def echo(connection):
    while data := connection.recv(65536):
        connection.sendall(data)


def sink(connection):
    while connection.recv(1 << 20):
        pass
    connection.sendall(b"done")


def relay_check(server_port, client, big):
    """The relay's own figures against the link without it: the round trip of one byte, 1 GB over one TCP
    connection, and ssh cat of the large file."""
    print("\nThe delay relay against loopback without it: median round trip of one byte (an echo server), "
          "1 GB over one TCP connection (a sink), ssh cat of 1 GB from the server; best of "
          f"{RUNS} runs")
    print("| link | round trip (ms) | TCP 1 GB (s) | TCP throughput | ssh cat 1 GB (s) | ssh cat throughput |")
    print("|---|---|---|---|---|---|")
    for name, one_way in (("loopback, no relay", None), ("relay, 0 ms each way", 0), ("relay, 5 ms each way", 5)):
        with local_server(echo) as echo_port, linked(one_way, echo_port) as port:
            ping = round_trip_ms(port)
        with local_server(sink) as sink_port, linked(one_way, sink_port) as port:
            tcp = min(tcp_seconds(port) for _ in range(RUNS))
        with linked(one_way, server_port) as port:
            cat = best_time(ssh_command(client, port, f"cat '{big}'"))
        print(f"| {name} | {ping:.3f} | {tcp:.3f} | {rate(tcp)} | {cat:.3f} | {rate(cat)} |")


def remote_benchmark():
    base = os.path.join(os.environ.get("QUENDRIL_BENCH_DIR", "/tmp/quendril-bench"), "remote")
    os.makedirs(base, exist_ok=True)
    tree = benchmark.ensure_sftp_tree(os.path.dirname(base))
    os.makedirs(os.path.join(base, "data"), exist_ok=True)
    big = os.path.join(benchmark.ensure_data_file(os.path.join(base, "data"), benchmark.BIG_FILE_BYTES), "one.bin")
    small = ensure_small_files(base)
    subprocess.run(["cat", big], stdout=subprocess.DEVNULL, check=True)  # warm the caches
    subprocess.run(["find", tree, "-printf", ""], check=True)
    work = tempfile.mkdtemp(prefix="quendril-remote-bench-", dir=base)
    # The control sockets' folder is short: a socket's path must stay under 108 bytes.
    runtime = tempfile.mkdtemp(prefix="qrb-")
    try:
        server_folder = os.path.join(work, "sshd")
        os.makedirs(server_folder)
        with ssh_server(server_folder) as (server_port, client):
            env = tool_environment(work, client, runtime)
            print(f"{os.cpu_count()} cores; sshd and every tool on this machine, the link through the delay "
                  f"relay on loopback; best of {LISTING_RUNS} runs of a listing, of {RUNS} of a large file, "
                  "warm caches; listings and copies include the connection's set-up")
            relay_check(server_port, client, big)
            upload = os.path.join(work, "uploaded")
            os.makedirs(upload)
            results = []
            for one_way in ONE_WAY_DELAYS_MS:
                with relay(one_way, server_port) as port:
                    results.append(measure_link(2 * one_way, port, client, env, tree, big, small, upload))
                print(f"measured at {2 * one_way} ms", file=sys.stderr, flush=True)
            print_tables(results)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


def measure_link(round_trip, port, client, env, tree, big, small, upload):
    """Every figure over one link."""
    figures = {"round trip": round_trip}
    remote = lambda path: f"sftp://127.0.0.1:{port}{path}"
    figures["find"] = best_time(ssh_command(client, port, f"find '{tree}' -printf '%P %T@\\n'"), LISTING_RUNS)
    lister = [benchmark.SFTP_LIST, "--print", "--remote", remote(tree)]
    figures["client list"] = best_time(lister, LISTING_RUNS, env=env)
    report = subprocess.run([benchmark.SFTP_LIST, "--stats", "--remote", remote(tree)], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, check=True, env=env).stderr
    figures["requests"] = report.split("(")[1].split()[0]

    uploaded = os.path.join(upload, "one.bin")

    def clear():
        shutil.rmtree(upload, ignore_errors=True)
        os.makedirs(upload)

    figures["cat from"] = best_time(ssh_command(client, port, f"cat '{big}'"))
    figures["cat to"] = best_time(ssh_command(client, port, f"cat > '{uploaded}'"), stdin_path=big, before=clear)
    figures["client read"] = best_time([benchmark.SFTP_LIST, "--remote", remote("/"), "--read", big], env=env)
    figures["client write"] = best_time([benchmark.SFTP_LIST, "--remote", remote("/"), "--write", big, uploaded],
                                        env=env, before=clear)

    measure_tools(figures, remote, env, tree, big, small, upload)
    return figures


def measure_tools(figures, remote, env, tree, big, small, upload):
    """The scan and copy tools' figures where they take remote folder texts, each first tried on a probe
    folder of one file; else why not."""
    work = os.path.dirname(upload)
    scratch, probe, empty, fetched = (os.path.join(work, name)
                                      for name in ("scratch", "probe", "empty", "fetched"))
    for folder in (scratch, probe, empty):
        os.makedirs(folder, exist_ok=True)
    with open(os.path.join(probe, "probe.txt"), "w") as handle:
        handle.write("probe\n")

    scan = lambda source: [benchmark.SCAN_TOOL, "--recurse", remote(source), empty, "*.*"]
    figures["scan"] = figures["copy to"] = figures["copy from"] = figures["copy small"] = None
    figures["scan why"] = tool_answers(scan(probe), env, scratch, lambda out: "probe.txt" in out)
    if figures["scan why"] is None:
        figures["scan"] = best_time(scan(tree), LISTING_RUNS, env=env)

    def clear(folder):
        def empty_folder():
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
        return empty_folder

    def holds_probe(folder):
        return lambda _: any("probe.txt" in names for _, _, names in os.walk(folder))

    big_folder = os.path.dirname(big)
    copies = {
        "copy to": (probe, remote(upload), upload, big_folder, remote(upload)),
        "copy from": (remote(probe), fetched, fetched, remote(big_folder), fetched),
        "copy small": (probe, remote(upload), upload, small, remote(upload)),
    }
    for name, (probe_source, probe_destination, landing, source, destination) in copies.items():
        clear(landing)()
        figures[name + " why"] = tool_answers([benchmark.COPY_TOOL, probe_source, probe_destination], env, scratch,
                                              holds_probe(landing))
        if figures[name + " why"] is None:
            figures[name] = best_time([benchmark.COPY_TOOL, source, destination], env=env, before=clear(landing))
        clear(landing)()


def ratio(value, base):
    return f"{value / base:.2f}" if value is not None and base is not None else "-"


def seconds_text(value):
    return f"{value:.3f}" if value is not None else "not available"


def print_tables(results):
    print("\nListing 100,000 files in 500 folders on the server (connection set-up included)")
    print("| round trip | ssh find -printf (s) | client over the ssh transport (s) | times find "
          "| requests per 100 entries | quendril-scan, remote Source (s) | times find |")
    print("|---|---|---|---|---|---|---|")
    for f in results:
        print(f"| {f['round trip']} ms | {f['find']:.3f} | {f['client list']:.3f} | "
              f"{ratio(f['client list'], f['find'])} | {f['requests']} | {seconds_text(f['scan'])} | "
              f"{ratio(f['scan'], f['find'])} |")
    print("\nOne 1 GB file each way (connection set-up included; the client's figures are its pipelined reads "
          "and writes alone, the copy tool's a whole copy)")
    print("| round trip | direction | ssh cat (s) | client (s) | client / cat throughput "
          "| quendril-copy (s) | copy / cat throughput |")
    print("|---|---|---|---|---|---|---|")
    for f in results:
        for direction, cat, client, copy in (("from the server", "cat from", "client read", "copy from"),
                                             ("to the server", "cat to", "client write", "copy to")):
            print(f"| {f['round trip']} ms | {direction} | {f[cat]:.3f} | {f[client]:.3f} | "
                  f"{f[cat] / f[client]:.2f} | {seconds_text(f[copy])} | {ratio(f[cat], f[copy])} |")
    print(f"\n{SMALL_FILES:,} files of 4 KB to the server with quendril-copy")
    print("| round trip | quendril-copy (s) |")
    print("|---|---|")
    for f in results:
        print(f"| {f['round trip']} ms | {seconds_text(f['copy small'])} |")
    reasons = {}
    for f in results:
        for key in ("scan why", "copy to why", "copy from why", "copy small why"):
            if f.get(key):
                reasons.setdefault(key[:-4], f[key])
    for name, reason in reasons.items():
        print(f"not available, {name}: {reason}")
