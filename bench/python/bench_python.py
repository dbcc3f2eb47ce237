"""The Python module against the batch command and against networkx, as
ratios in one run.

- count: quillmore.count (reading both libraries included, Python's start
  and the import aside) against the whole `quillmore-cli count` for the same
  pair, Tree10 into a seeded uniform random tree (pru) of 10^6 vertices:
  medians of a few runs; the goal is at most 1.1.
- networkx: GraphMatcher's count of subgraph monomorphisms against
  quillmore.count, Tree10 into pru-10^4, both given their trees in memory;
  the two numbers must be equal; the goal is at least 1,000.
- substitutions: every tuple quillmore.substitutions yields for Tree10 into
  pru-10^5, counted by a Python loop, as tuples a second (the goal is at
  least 2 million), the number checked against quillmore.count.
- memory: the peak resident memory (VmHWM) of a process that reads Tree10
  and pru-10^6 and takes the first 10^6, and of one that takes the first
  10^7, of their 10,016,352 substitutions; the goal is that the two peaks
  are within 10 MB of each other.

What both count: a substitution maps the pattern's vertices one to one to
the target's so that each pattern edge goes to a target edge; the batch
command roots the pattern at a vertex of largest degree and lists, for every
target root, the maps that send the root to the root and keep parents and
children, and in two trees every edge-keeping one-to-one map is one of
those for exactly one target root (paths go to paths, so distances from the
root are kept). networkx's GraphMatcher(target, pattern) yields exactly the
maps from the pattern's vertices to the target's that keep every pattern
edge (a monomorphism, not an induced subgraph), each once; the tests check
that the two agree substitution by substitution on small pairs.

Run: make bench, or build/bench/bench_python (it knows the module and the
program it measures).
"""

import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

from networkx.algorithms import isomorphism

import quillmore

CLI = os.environ.get("QM_CLI", "quillmore-cli")


def uniform_random_tree(n, seed):
    """Neighbour lists of a uniform random labelled tree on 1..n: a random
    Pruefer sequence decoded in linear time, numbers and lists shuffled."""
    rng = random.Random(seed)
    code = [rng.randrange(n) for _ in range(n - 2)]
    degree = [1] * n
    for v in code:
        degree[v] += 1
    edges = []
    following = 0
    while degree[following] != 1:
        following += 1
    leaf = following
    for v in code:
        edges.append((leaf, v))
        degree[v] -= 1
        if degree[v] == 1 and v < following:
            leaf = v
        else:
            following += 1
            while degree[following] != 1:
                following += 1
            leaf = following
    edges.append((leaf, n - 1))
    label = list(range(1, n + 1))
    rng.shuffle(label)
    lists = [[] for _ in range(n)]
    for a, b in edges:
        lists[label[a] - 1].append(label[b])
        lists[label[b] - 1].append(label[a])
    for run in lists:
        rng.shuffle(run)
    return lists


def three_cherries():
    """Tree10: vertex 1 with children 2, 3, 4, each with two leaves."""
    lists = [[] for _ in range(10)]
    for child in (2, 3, 4):
        for v in (1, 2 * child + 1, 2 * child + 2):
            lists[child - 1].append(v)
            lists[v - 1].append(child)
    return lists


def write_library(folder, name, lists):
    path = os.path.join(folder, name + ".drg")
    with open(path, "w") as out:
        out.write("1\n%s %d\n" % (name, len(lists)))
        out.write("\n".join(" ".join(map(str, run)) + " 0" for run in lists))
        out.write("\n")
    return path


def median_seconds(work, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        result = work()
        times.append(time.perf_counter() - start)
    return statistics.median(times), result


def against_the_batch_command(folder, runs=7):
    pattern = write_library(folder, "Tree10", three_cherries())
    target = write_library(folder, "Uniform1000000", uniform_random_tree(1_000_000, 2024))

    def batch():
        out = subprocess.run([CLI, "count", pattern, "1", target, "1"], check=True, capture_output=True).stdout
        return int(out.split()[0])

    def python():
        return quillmore.count(quillmore.read(pattern)[0], quillmore.read(target)[0])

    batch()  # the target's file in the page cache for both
    cli_s, cli_count = median_seconds(batch, runs)
    py_s, py_count = median_seconds(python, runs)
    assert cli_count == py_count, (cli_count, py_count)
    print("count Tree10 into pru-10^6: %d substitutions; quillmore.count %.3f s, quillmore-cli count %.3f s "
          "(medians of %d): ratio %.3f (goal <= 1.1)" % (py_count, py_s, cli_s, runs, py_s / cli_s))
    return py_s / cli_s


def against_networkx(folder):
    pattern = quillmore.read(write_library(folder, "Tree10", three_cherries()))[0]
    target = quillmore.read(write_library(folder, "Uniform10000", uniform_random_tree(10_000, 2024)))[0]
    pattern_nx, target_nx = pattern.to_networkx(), target.to_networkx()

    def networkx_count():
        matcher = isomorphism.GraphMatcher(target_nx, pattern_nx)
        return sum(1 for _ in matcher.subgraph_monomorphisms_iter())

    qm_s, qm_count = median_seconds(lambda: quillmore.count(pattern, target), 5)
    nx_s, nx_count = median_seconds(networkx_count, 1)
    assert qm_count == nx_count, (qm_count, nx_count)
    print("count Tree10 into pru-10^4: %d substitutions; networkx GraphMatcher %.1f s, quillmore.count %.5f s "
          "(median of 5): ratio %.0f (goal >= 1000)" % (qm_count, nx_s, qm_s, nx_s / qm_s))
    return nx_s / qm_s


def iterating(folder, runs=5):
    pattern = quillmore.read(write_library(folder, "Tree10", three_cherries()))[0]
    target = quillmore.read(write_library(folder, "Uniform100000", uniform_random_tree(100_000, 2024)))[0]
    expected = quillmore.count(pattern, target)
    seconds, taken = median_seconds(lambda: sum(1 for _ in quillmore.substitutions(pattern, target)), runs)
    assert taken == expected, (taken, expected)
    rate = taken / seconds
    print("substitutions of Tree10 into pru-10^5: %d tuples in %.3f s (median of %d): %.2f million tuples/s "
          "(goal >= 2)" % (taken, seconds, runs, rate / 1e6))
    return rate


# Run in a process of its own: the peak resident memory of reading the pair
# and taking the first N substitutions, in kB.
PEAK_SCRIPT = """
import itertools, sys
import quillmore
pattern = quillmore.read(sys.argv[1])[0]
target = quillmore.read(sys.argv[2])[0]
wanted = int(sys.argv[3])
taken = sum(1 for _ in itertools.islice(quillmore.substitutions(pattern, target), wanted))
assert taken == wanted, taken
with open("/proc/self/status") as status:
    print([line.split()[1] for line in status if line.startswith("VmHWM:")][0])
"""


def memory_bound(folder):
    pattern = write_library(folder, "Tree10", three_cherries())
    target = write_library(folder, "Uniform1000000", uniform_random_tree(1_000_000, 2024))
    peaks = {}
    for wanted in (10**6, 10**7):
        out = subprocess.run([sys.executable, "-c", PEAK_SCRIPT, pattern, target, str(wanted)], check=True,
                             capture_output=True, text=True).stdout
        peaks[wanted] = int(out) / 1024
    difference = peaks[10**7] - peaks[10**6]
    print("peak memory taking substitutions of Tree10 into pru-10^6: %.1f MB for 10^6 tuples, %.1f MB for 10^7: "
          "%+.1f MB (goal within 10)" % (peaks[10**6], peaks[10**7], difference))
    return difference


def main():
    with tempfile.TemporaryDirectory(prefix="quillmore-bench-python-") as folder:
        against_the_batch_command(folder)
        iterating(folder)
        memory_bound(folder)
        against_networkx(folder)


if __name__ == "__main__":
    sys.exit(main())
