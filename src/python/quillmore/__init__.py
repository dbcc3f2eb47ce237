"""Quillmore from Python: exact counts of tree embeddings, on the engine of
the quillmore-cli batch command.

    import quillmore
    pattern, _, target, _ = quillmore.read("data/examples.drg")
    quillmore.count(pattern, target)          # 32, an exact int
    quillmore.table("data/shapes.drg", "data/examples.drg")
    quillmore.draw(target, "tree12.svg")     # or target in a notebook

A substitution embeds the pattern in the target: it maps the pattern's
vertices one to one to target vertices so that every edge goes to an edge
(for trees, so that parents and children are kept under matching roots).
Errors are raised with the batch command's words: InputError (a ValueError)
for input it refuses, CountRefused for a count too large to carry out,
MemoryError ("No Memory!!") when memory runs out, and an OSError for a
library that cannot be opened. Long calls run with the GIL released, and
Ctrl-C stops them (KeyboardInterrupt).
"""

import datetime
import os
import stat
import sys
from array import array
from collections import namedtuple

from . import _engine
from ._engine import CountRefused, InputError, ReportRefused, Substitutions, TableRow, Tree

__all__ = ["Comparison", "CountRefused", "InputError", "ReportRefused", "Substitutions", "TableRow", "Tree",
           "compare", "count", "draw", "read", "substitutions", "table"]


def _stream_bytes(stream):
    data = stream.read()
    if isinstance(data, str):
        data = data.encode("utf-8", "surrogateescape")
    return data


def _standard_input():
    stdin = sys.stdin
    if stdin is None:
        raise OSError("cannot open the library -: standard input is closed")
    return _stream_bytes(getattr(stdin, "buffer", stdin))


def _is_pipe(path):
    try:
        return stat.S_ISFIFO(os.stat(path).st_mode)
    except OSError:
        return False  # the engine says why it cannot be opened


def _source(source, standard_input_name="-"):
    """An _engine.Source for a path, "-" (standard input) or a file object."""
    if isinstance(source, (str, bytes, os.PathLike)):
        # The engine takes a name as the system's bytes.
        path = os.fsencode(source)
        if path == b"-":
            return _engine.Source(standard_input_name, _standard_input())
        if _is_pipe(path):
            # Read here, where Ctrl-C ends a wait for a writer.
            with open(path, "rb") as pipe:
                return _engine.Source(path, pipe.read())
        return _engine.Source(path)
    if hasattr(source, "read"):
        name = getattr(source, "name", None)
        return _engine.Source(os.fsencode(name) if isinstance(name, (str, bytes)) else "-", _stream_bytes(source))
    raise TypeError("a library is a path, '-' or a file object, not " + type(source).__name__)


def read(source, format=None, *, base=1, trees_only=False):
    """Every tree of a library, as a list of Tree in the library's order.

    source is a path, "-" for standard input, or a file object open for
    reading (binary or text). Every format the batch command reads is read
    (drg libraries, graph6, sparse6, edge lists), as format says ("drg",
    "graph6", "sparse6", "edges"), else by the extension, else by the
    content; base is an edge list's first vertex number. Each graph is
    checked, rooted at vertex 1 and classified as choosing it does. A graph
    that is not a tree raises InputError ("PATH entry K: The chosen graph
    isn't a tree"), unless trees_only leaves such graphs out; a malformed
    line raises InputError naming FILE:LINE.
    """
    return _engine._read(_source(source), format, base, trees_only)


def _from_networkx(cls, graph, name=None):
    """The tree of an undirected networkx graph, its nodes kept as labels.

    Vertex k is the k-th node in the graph's order, and each vertex's
    neighbours stand in the graph's adjacency order (the child order of the
    rooted tree). The name is name, else graph.name. InputError when the
    graph is not a tree.
    """
    if graph.is_directed() or graph.is_multigraph():
        raise TypeError("from_networkx takes an undirected graph without parallel edges (networkx.Graph)")
    nodes = tuple(graph)
    number = {node: k for k, node in enumerate(nodes, 1)}
    starts = array("i", [0])
    entries = array("i")
    adjacency = graph.adj
    for node in nodes:
        entries.extend(number[neighbour] for neighbour in adjacency[node])
        starts.append(len(entries))
    labels = None if nodes == tuple(range(1, len(nodes) + 1)) else nodes
    if name is None:
        name = str(graph.name)
    return _engine._tree_from_lists(name, starts, entries, labels, "from_networkx")


def _from_graph6(cls, text):
    """The tree of one graph6 (or sparse6) line, str or bytes, with or
    without its >>graph6<< header, named G1; vertex i of the line is vertex
    i + 1. InputError names "<string>:1" for a malformed line."""
    if isinstance(text, str):
        text = text.encode("ascii", "surrogateescape")
    trees = _engine._read(_engine.Source("<string>", bytes(text)), "graph6", 1, False)
    if len(trees) != 1:
        raise InputError("from_graph6 takes one graph; the text holds %d" % len(trees))
    return trees[0]


def _to_networkx(self):
    """The tree as a networkx.Graph: its vertices' labels as nodes, in vertex
    order, its edges, and its name as the graph's name."""
    import networkx

    graph = networkx.Graph(name=self.name)
    graph.add_nodes_from(self.vertices())
    graph.add_edges_from(self.edges())
    return graph


# A notebook shows a tree as its picture up to this size; a larger one's
# SVG would be megabytes that a browser draws slowly (draw() writes any).
_shown_up_to = 20_000


def _repr_svg_(self):
    """The tree's picture as an SVG document, as draw() makes it with its
    defaults, for Jupyter; None (the repr is shown) past 20,000 vertices."""
    if self.order > _shown_up_to:
        return None
    return _engine._draw(self, None, "svg", None, None, 0, None, False, False, {})


Tree.from_networkx = classmethod(_from_networkx)
Tree._repr_svg_ = _repr_svg_
Tree.from_graph6 = classmethod(_from_graph6)
Tree.to_networkx = _to_networkx


def count(pattern, target, pattern_root=None, target_root=None):
    """The number of substitutions of pattern into target, as an exact int
    (past 2**64 too): what `quillmore-cli count` prints for the same trees,
    from the same engine call, with the pattern as Graph 1.

    The roots are vertex labels (numbers for trees read from files). They
    change the order in which a comparison lists the substitutions, never
    their number, and are refused as the batch command refuses them.
    InputError when the pattern has more vertices than the target;
    CountRefused when the count would take too much memory or time.
    """
    return _engine._count(pattern, target, pattern_root, target_root)


def _table_side(side):
    if isinstance(side, (str, bytes, os.PathLike)) or hasattr(side, "read"):
        return _source(side, "standard input")
    trees = list(side)
    for tree in trees:
        if not isinstance(tree, Tree):
            raise TypeError("a table takes a library or Tree objects, not " + type(tree).__name__)
    return trees


def _cores():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def _jobs(jobs):
    if jobs is None:
        return _cores()
    if isinstance(jobs, bool) or not isinstance(jobs, int) or not 1 <= jobs <= 4096:
        raise ValueError("jobs needs a number of threads from 1 to 4096")
    return jobs


def _tree(tree, role):
    if not isinstance(tree, Tree):
        raise TypeError("the %s is a quillmore.Tree, not %s" % (role, type(tree).__name__))
    return tree


_default_search_threads = 4


def substitutions(pattern, target, pattern_root=None, target_root=None, *, jobs=None):
    """Every substitution of pattern into target, one by one, in the order
    of the report `quillmore-cli compare` writes for the same pair and roots:
    an iterator of tuples whose element k - 1 is the target vertex of
    pattern vertex k (the label, for a tree made from networkx, else the
    number). dict(zip(pattern.vertices(), s)) is one as a mapping.

    The search runs on jobs threads of its own with the GIL released, a
    little ahead of the loop: it waits while about a megabyte of
    substitutions waits for Python (and each of its threads holds at most
    some 4 MiB besides), so the memory stays the same however many there
    are. By default it takes up to 4 of the cores the process may use: a
    loop takes at most some ten million tuples a second, which so many
    outrun. Leaving the loop early
    (break, an exception), close() and letting go of the iterator stop the
    search and wait for its threads; so does Ctrl-C while the iterator waits
    for the search, which then raises KeyboardInterrupt. The iterator is
    also a context manager that closes it.

    The roots and the refusals are count's: the roots are re-rooting picks
    (--root1, --root2), which change the order, never the substitutions.
    """
    jobs = min(_cores(), _default_search_threads) if jobs is None else _jobs(jobs)
    return _engine._substitutions(_tree(pattern, "pattern"), _tree(target, "target"), pattern_root, target_root, jobs)


Comparison = namedtuple("Comparison", ["substitutions", "report", "started", "finished"])
Comparison.__doc__ = """How a comparison written to a report went: the number of substitutions
written (an int), the report's path, and the times the section gives as
its start and finish (aware datetimes in local time, to the microsecond)."""


def _local_time(seconds):
    return datetime.datetime.fromtimestamp(seconds, datetime.timezone.utc).astimezone()


def compare(pattern, target, report, pattern_root=None, target_root=None, *, overwrite=False, jobs=None,
            reverse=False):
    """Every substitution of pattern into target written to the report, as
    one new section: the section `quillmore-cli compare` writes for the same
    pair, roots and options, byte for byte but for its times, with the
    pattern as Graph 1 (as Graph 2 with reverse, as compare --reverse writes
    it, the target's library and tree named first). Returns a Comparison.

    report is a path; the section is appended to an existing file unless
    overwrite starts it anew. The search runs on jobs threads (every core
    the process may use by default) with the GIL released.

    The batch command's refusals, in its words: InputError for the roots
    and sizes as count refuses them; ReportRefused, before anything is
    written, for a report that is one of the two trees' library files under
    any name, or that another run is writing; an OSError for a report that
    cannot be opened, or whose writing fails (what was written ends with a
    whole line). Ctrl-C stops the search: the section is closed with its
    line saying so, as the batch command closes it, and KeyboardInterrupt
    is raised.
    """
    if isinstance(report, (str, bytes, os.PathLike)):
        path = os.fsencode(report)
    else:
        raise TypeError("the report is a path, not " + type(report).__name__)
    if path in (b"", b"-"):
        raise ValueError("compare writes its report to a file: name one (the batch command's - is its "
                         "standard output)")
    count, started, finished = _engine._compare(_tree(pattern, "pattern"), _tree(target, "target"), path,
                                                bool(overwrite), _jobs(jobs), pattern_root, target_root,
                                                bool(reverse))
    return Comparison(count, os.fsdecode(path), _local_time(started), _local_time(finished))


_picture_formats = {".svg": "svg", ".tex": "tikz", ".png": "png", ".pdf": "pdf"}


def draw(tree, path=None, *, format=None, root=None, pattern=None, substitution=None, pattern_root=None,
         reverse=False, standalone=False, layout=None, look=None, labels=None, scale=None, font_size=None,
         line_width=None, node_size=None, colour=None, image_colour=None):
    """The tree's picture, as `quillmore-cli draw` makes it: written to path
    (a .svg or a .tex file, or format "svg" or "tikz"), or returned as a str
    when path is None (SVG unless format says otherwise).

    The module writes SVG and TikZ itself, with no Qt; PNG and PDF are
    painted with Qt by the batch command (`quillmore-cli draw LIBRARY ENTRY
    -o tree.png`, of the package quillmore) and are refused here with
    ValueError. The picture is the whole tree at its root (root re-roots it
    first, as draw --root does), the root at the top, its vertices shown
    by their numbers, or for a tree made by Tree.from_networkx by str() of
    their nodes (their circles then hold them by default only when none is
    longer than two characters).

    With pattern and substitution K, the K-th substitution of the report
    that compare(pattern, tree, pattern_root=..., target_root=root) writes
    (compare(tree, pattern, ..., reverse=True) with reverse) is marked in the
    image colour, each vertex with the pattern vertex it stands for (its
    number, or its node); InputError when there are fewer. The settings are draw's
    options: layout "level" or "tidy", look "paper" or "window", labels
    "none", "beside" or "inside", scale, font_size, line_width and node_size
    in pixels, colour and image_colour as "#rrggbb" or a name; standalone
    writes a TikZ picture as a whole LaTeX document. A file is replaced only
    once it is whole. Ctrl-C stops the drawing (KeyboardInterrupt), an
    existing file left as it was.
    """
    _tree(tree, "tree")
    if path is not None:
        if not isinstance(path, (str, bytes, os.PathLike)):
            raise TypeError("the picture's path is a path, not " + type(path).__name__)
        path = os.fsencode(path)
        if path in (b"", b"-"):
            raise ValueError("draw writes its picture to a file: name one, or None to have it returned")
    if format is None:
        extension = os.path.splitext(path)[1].lower().decode("ascii", "replace") if path is not None else ".svg"
        if extension not in _picture_formats:
            raise ValueError("the picture must be a .svg or .tex file, not " + os.fsdecode(path))
        format = _picture_formats[extension]
    if (pattern is None) != (substitution is None):
        raise ValueError("an embedding is drawn with both pattern and substitution")
    if pattern is not None:
        _tree(pattern, "pattern")
        if isinstance(substitution, bool) or not isinstance(substitution, int):
            raise TypeError("substitution is the number of a substitution, from 1")
    elif pattern_root is not None or reverse:
        raise ValueError("pattern_root and reverse are for drawing an embedding, with pattern")
    options = {"layout": layout, "look": look, "labels": labels, "scale": scale, "font_size": font_size,
               "line_width": line_width, "node_size": node_size, "colour": colour, "image_colour": image_colour}
    return _engine._draw(tree, path, str(format).lower(), root, pattern, substitution or 0, pattern_root,
                         bool(reverse), bool(standalone), options)


def table(patterns, targets, jobs=None, *, reverse=False, format=None, base=1):
    """Every pattern counted into every target: a list of TableRow, pattern
    entry then target entry, as `quillmore-cli table` gives them.

    patterns and targets are each a library (a path, "-" or a file object,
    read as the batch command's table reads it, graphs that are not trees
    included as rows with their status) or a sequence of Tree (named by
    their names, G1, G2, ... by place where they have none). A row's count
    is None when its status says why there is none. jobs threads count (all
    cores the process may use by default); reverse counts each target into
    the pattern instead.
    """
    return _engine._table(_table_side(patterns), _table_side(targets), _jobs(jobs), bool(reverse), format, base)
