"""quillmore.draw and a tree's picture in a notebook: the batch command's
draw, byte for byte, and its refusals."""

from xml.etree import ElementTree

import networkx
import pytest

import quillmore
from conftest import cli_problem, run_cli, sample

EXAMPLES = sample("examples.drg")

# (draw's arguments after the library, draw()'s): entry, options, the tree
# drawn, with a pattern and its substitution where there is one.
CASES = [
    (["1"], {"tree": 1}),
    (["3", "--root", "5"], {"tree": 3, "root": 5}),
    (["3", "--layout", "tidy", "--look", "window", "--labels", "inside", "--scale", "2", "--font-size", "9",
      "--line-width", "2", "--node-size", "10", "--colour", "navy", "--image-colour", "#00aa00"],
     {"tree": 3, "layout": "tidy", "look": "window", "labels": "inside", "scale": 2, "font_size": 9,
      "line_width": 2, "node_size": 10, "colour": "navy", "image_colour": "#00aa00"}),
    (["3", "--pattern", EXAMPLES, "1", "--substitution", "5", "--root1", "2", "--root2", "4"],
     {"tree": 3, "pattern": 1, "substitution": 5, "pattern_root": 2, "root": 4}),
    (["3", "--pattern", EXAMPLES, "1", "--substitution", "32", "--reverse", "--root1", "7", "--layout", "tidy"],
     {"tree": 3, "pattern": 1, "substitution": 32, "reverse": True, "root": 7, "layout": "tidy"}),
]


@pytest.mark.parametrize("extension", [".svg", ".tex"])
def test_pictures_are_the_batch_commands_byte_for_byte(tmp_path, extension):
    trees = quillmore.read(EXAMPLES)
    for k, (arguments, options) in enumerate(CASES):
        options = dict(options)
        tree = trees[options.pop("tree") - 1]
        if "pattern" in options:
            options["pattern"] = trees[options["pattern"] - 1]
        cli_picture, python_picture = tmp_path / ("cli%d%s" % (k, extension)), tmp_path / ("py%d%s" % (k, extension))
        code, _, err = run_cli("draw", EXAMPLES, *arguments, "-o", cli_picture)
        assert code == 0, err
        assert quillmore.draw(tree, str(python_picture), **options) is None
        assert python_picture.read_bytes() == cli_picture.read_bytes(), arguments
        returned = quillmore.draw(tree, format="tikz" if extension == ".tex" else "svg", **options)
        assert returned.encode() == cli_picture.read_bytes()


def test_a_whole_latex_document_and_the_notebooks_picture(tmp_path):
    _, _, tree12, _ = quillmore.read(EXAMPLES)
    code, standalone, _ = run_cli("draw", EXAMPLES, 3, "--standalone", "-o", "-", "--to", "tikz")
    assert code == 0
    assert quillmore.draw(tree12, format="tikz", standalone=True) == standalone
    code, svg, _ = run_cli("draw", EXAMPLES, 3, "-o", "-")
    assert tree12._repr_svg_() == svg == quillmore.draw(tree12)


def _texts(svg):
    return [element.text for element in ElementTree.fromstring(svg).iter("{http://www.w3.org/2000/svg}text")]


def test_a_tree_from_networkx_is_drawn_and_rooted_by_its_labels():
    star = networkx.Graph([("hub", leaf) for leaf in ["a", "b&<", "c", 7, "λ"]], name="star")
    tree = quillmore.Tree.from_networkx(star)
    picture = quillmore.draw(tree, root="c")
    assert "<title>star, rooted at c</title>" in picture
    # Names longer than two characters stand beside the circles.
    assert sorted(_texts(picture)) == sorted(["hub", "a", "b&<", "c", "7", "λ"])
    assert tree._repr_svg_() == quillmore.draw(tree)
    tikz = quillmore.draw(tree, format="tikz", labels="inside")
    assert "{b\\&<};" in tikz and "{hub};" in tikz and "{λ};" in tikz
    # Each image vertex carries the pattern's node it stands for.
    path = quillmore.Tree.from_networkx(networkx.Graph([("x", "y"), ("y", "z")]))
    marked = _texts(quillmore.draw(tree, pattern=path, substitution=1, labels="none"))
    assert sorted(marked) == ["x", "y", "z"]


def test_what_draw_refuses(tmp_path):
    fork, _, tree12, _ = quillmore.read(EXAMPLES)
    no_more = cli_problem("draw", EXAMPLES, 3, "--pattern", EXAMPLES, 1, "--substitution", 33, "-o", "-")
    with pytest.raises(quillmore.InputError) as raised:
        quillmore.draw(tree12, pattern=fork, substitution=33)
    assert str(raised.value) == no_more
    with pytest.raises(quillmore.InputError) as raised:
        quillmore.draw(tree12, root=13)
    assert str(raised.value) == cli_problem("draw", EXAMPLES, 3, "--root", 13, "-o", "-")
    with pytest.raises(quillmore.InputError) as raised:
        quillmore.draw(fork, pattern=tree12, substitution=1)
    assert str(raised.value) == cli_problem("draw", EXAMPLES, 1, "--pattern", EXAMPLES, 3, "--substitution", 1,
                                            "-o", "-")
    with pytest.raises(OSError) as raised:
        quillmore.draw(fork, str(tmp_path / "no folder" / "fork.svg"))
    assert str(raised.value).startswith("cannot write the picture ")
    for path, options, error, words in [
        (tmp_path / "fork.png", {}, ValueError, "quillmore-cli draw"),
        (None, {"format": "pdf"}, ValueError, "quillmore-cli draw"),
        (tmp_path / "fork.txt", {}, ValueError, ".svg or .tex"),
        (None, {"standalone": True}, ValueError, "TikZ"),
        (None, {"colour": "sky"}, ValueError, "colour takes"),
        (None, {"scale": 1000}, ValueError, "scale takes a number from 0.01 to 100, not 1000"),
        (None, {"layout": "radial"}, ValueError, "layout takes"),
        (None, {"pattern": fork}, ValueError, "both pattern and substitution"),
        (None, {"pattern": fork, "substitution": 0}, ValueError, "from 1"),
        (None, {"reverse": True}, ValueError, "with pattern"),
        ("-", {}, ValueError, "name one"),
    ]:
        with pytest.raises(error) as raised:
            quillmore.draw(tree12, None if path is None else str(path), **options)
        assert words in str(raised.value), (path, options)
    assert not list(tmp_path.iterdir())
