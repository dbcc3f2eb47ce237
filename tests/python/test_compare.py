"""quillmore.compare: the batch command's report section, byte for byte but
for its times, and its refusals in its words."""

import os
import random
import re
import signal
import subprocess
import threading
import time
import _thread

import pytest

import quillmore
from conftest import CLI, cli_problem, library_text, random_tree, run_cli, sample

TIMES = re.compile(rb"^( Comparing started at: | Comparing finished at: | Time elapsed: ).*\r$", re.M)


def masked(path):
    """The report's bytes with the times of its sections left out."""
    with open(path, "rb") as report:
        return TIMES.sub(rb"\1<time>\r", report.read())


def cli_compare(*args):
    code, out, err = run_cli("compare", *args)
    assert code == 0, err
    return out


@pytest.fixture
def reports(tmp_path):
    """Where the batch command and the module each write their report."""
    (tmp_path / "cli").mkdir()
    (tmp_path / "python").mkdir()
    return str(tmp_path / "cli" / "report.rep"), str(tmp_path / "python" / "report.rep")


def test_the_section_is_the_batch_commands_byte_for_byte_but_the_times(seeded_library, reports):
    library, entries = seeded_library
    trees = quillmore.read(library)
    examples = sample("examples.drg")
    fork, tree12 = quillmore.read(examples)[0], quillmore.read(examples)[2]
    rng = random.Random(5)
    cases = [((fork, tree12), {}, (examples, 1, examples, 3))]
    for i, j in [(3, 17), (8, 2), (21, 30), (12, 12)]:
        if trees[i - 1].order > trees[j - 1].order:
            i, j = j, i
        p, t = rng.randint(1, trees[i - 1].order), rng.randint(1, trees[j - 1].order)
        cases += [
            ((trees[i - 1], trees[j - 1]), {"pattern_root": p, "target_root": t, "jobs": 3},
             (library, i, library, j, "--root1", p, "--root2", t, "--jobs", 3)),
            ((trees[i - 1], trees[j - 1]), {"reverse": True, "pattern_root": p, "jobs": 1},
             (library, j, library, i, "--reverse", "--root2", p, "--jobs", 1)),
        ]
    cli_report, python_report = reports
    for (pattern, target), options, batch in cases:
        # Each section appended to what the others wrote, then one anew.
        for overwrite in (False, True):
            out = cli_compare(*batch, "--report", cli_report, *(["--overwrite"] if overwrite else []))
            outcome = quillmore.compare(pattern, target, python_report, overwrite=overwrite, **options)
            assert out == "%d substitutions\n" % outcome.substitutions
            assert outcome.report == python_report
            assert outcome.started <= outcome.finished
            assert masked(python_report) == masked(cli_report), (options, batch)


def test_a_report_that_no_run_may_write_is_refused_in_the_batch_commands_words(tmp_path):
    examples = tmp_path / "examples.drg"
    examples.write_bytes(open(sample("examples.drg"), "rb").read())
    os.symlink(examples, tmp_path / "linked.rep")
    os.link(examples, tmp_path / "hard.rep")
    fork, _, tree12, _ = quillmore.read(str(examples))
    for report in ("linked.rep", "hard.rep", "examples.drg"):
        path = str(tmp_path / report)
        with pytest.raises(quillmore.ReportRefused) as raised:
            quillmore.compare(fork, tree12, path)
        assert isinstance(raised.value, quillmore.InputError)
        assert str(raised.value) == cli_problem("compare", examples, 1, examples, 3, "--report", path)
    assert examples.read_bytes() == open(sample("examples.drg"), "rb").read()

    for report, error in (("no folder/report.rep", FileNotFoundError), (".", IsADirectoryError)):
        path = str(tmp_path / report)
        with pytest.raises(error) as raised:
            quillmore.compare(fork, tree12, path)
        assert str(raised.value) == cli_problem("compare", examples, 1, examples, 3, "--report", path)


def slow_library(tmp_path):
    """A pattern of 3,000 vertices that the search looks for in 200,000 for
    many seconds before it finds any."""
    entries = [("P", random_tree(3000, random.Random(2))), ("T", random_tree(200_000, random.Random(1)))]
    library = tmp_path / "slow.drg"
    library.write_text(library_text(entries))
    return str(library)


def cli_writing(library, report):
    """The batch command comparing the slow library's pair into report, once
    it has begun to look for substitutions (its section's head is written)."""
    writing = subprocess.Popen([CLI, "compare", library, "1", library, "2", "--report", report],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 60
    while b" Substitutions:\r\n" not in (open(report, "rb").read() if os.path.exists(report) else b""):
        assert time.monotonic() < deadline and writing.poll() is None
        time.sleep(0.05)
    return writing


def test_a_report_another_run_writes_is_refused_unchanged(tmp_path):
    library = slow_library(tmp_path)
    report = str(tmp_path / "busy.rep")
    writing = cli_writing(library, report)
    try:
        before = open(report, "rb").read()
        fork, _, tree12, _ = quillmore.read(sample("examples.drg"))
        with pytest.raises(quillmore.ReportRefused) as raised:
            quillmore.compare(fork, tree12, report, overwrite=True)
        assert str(raised.value) == cli_problem("compare", sample("examples.drg"), 1, sample("examples.drg"), 3,
                                                "--report", report, "--overwrite")
        assert open(report, "rb").read().startswith(before)
    finally:
        writing.send_signal(signal.SIGTERM)
        writing.wait(60)


def test_ctrl_c_closes_the_section_as_the_batch_command_does_and_raises(tmp_path):
    library = slow_library(tmp_path)
    (tmp_path / "cli").mkdir()
    cli_report = str(tmp_path / "cli" / "stopped.rep")
    writing = cli_writing(library, cli_report)
    writing.send_signal(signal.SIGINT)
    assert writing.wait(60) == 130

    pattern, target = quillmore.read(library)
    report = str(tmp_path / "stopped.rep")
    timer = threading.Timer(0.5, _thread.interrupt_main)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            quillmore.compare(pattern, target, report, jobs=2)
    finally:
        timer.cancel()
        timer.join()
    # The target roots each has got to before the stop are its own.
    reached = re.compile(rb"^ Root of Graph 2: \d+\r\n", re.M)
    assert b" Comparing stopped by the user.\r\n" in open(report, "rb").read()
    assert reached.sub(b"", masked(report)) == reached.sub(b"", masked(cli_report))
    # The next comparison runs to its end.
    fork, _, tree12, _ = quillmore.read(sample("examples.drg"))
    assert quillmore.compare(fork, tree12, report).substitutions == 32


def test_arguments_of_the_wrong_kind_are_refused(tmp_path):
    fork, _, tree12, _ = quillmore.read(sample("examples.drg"))
    for report, error in (("-", ValueError), ("", ValueError), (3, TypeError)):
        with pytest.raises(error):
            quillmore.compare(fork, tree12, report)
    with pytest.raises(ValueError):
        quillmore.compare(fork, tree12, str(tmp_path / "r.rep"), jobs=0)
    with pytest.raises(quillmore.InputError) as raised:
        quillmore.compare(tree12, fork, str(tmp_path / "r.rep"))
    assert str(raised.value) == "the pattern Graph 1 has more vertices (12) than its target Graph 2 (6)"
    assert not os.path.exists(tmp_path / "r.rep")
