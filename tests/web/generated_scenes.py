#!/usr/bin/env python3
"""Scenes for comparing two builds of the drawing: random formulas across the formula language
(every function, powers, constants, faulty formulas), angles, distances, parameter ranges,
picture windows, for one scene in five the grid, mesh and shading, and for one in five added
surfaces, curves and points, either hiding and the axes; the same list for the same seed. Each
scene is the renderer's arguments."""
import random
import sys

FUNCTIONS = ["sin", "cos", "exp", "ln", "arctan", "tan", "sqr", "sqrt", "abs", "arcsin",
             "arccos", "fa"]
# Every function again, wrapped so that it stays defined for any argument, so that most scenes
# draw; {} is the argument.
SAFE_FORMS = ["sin({})", "cos({})", "arctan({})", "sqr({})", "abs({})", "exp(sin({}))",
              "ln(2+sqr({}))", "sqrt(1+sqr({}))", "arcsin(sin({})/2)", "arccos(cos({})/3)",
              "tan(arctan({})/2)", "(2+sqr({}))^0.7", "(1+abs({}))^(-1.3)", "fa(3)*{}"]


def number(rng):
    """A number as typed: whole, decimal, sometimes with a decimal comma."""
    if rng.random() < 0.4:
        return str(rng.randint(1, 9))
    text = f"{rng.uniform(0, 6):.{rng.randint(1, 4)}f}"
    return text.replace(".", ",") if rng.random() < 0.1 else text


def operand(rng, depth, safe):
    choice = rng.random()
    if depth <= 0 or choice < 0.35:
        return rng.choice(["r", "s", "r", "s", "R", "S", number(rng), "pi"])
    if choice < 0.7:
        argument = expression(rng, depth - 1, safe)
        if safe:
            return rng.choice(SAFE_FORMS).format(argument)
        name = rng.choice(FUNCTIONS)
        if name == "fa":
            return f"fa({rng.randint(0, 6)})"
        return f"{name}({argument})"
    return f"({expression(rng, depth - 1, safe)})"


def expression(rng, depth, safe):
    text = operand(rng, depth, safe)
    if rng.random() < 0.1:
        text = "-" + text
    for _ in range(rng.randint(0, 2)):
        operator = rng.choice("+-*/^" if not safe else "+-*+-*")
        right = operand(rng, depth - 1, safe)
        if operator == "^":
            right = rng.choice(["2", "3", "0.5", "(-1)", "1.5", right])
        if operator == "/" and safe:
            right = f"(2+sin({right}))"
        text += operator + right
    return text


def formula(rng):
    safe = rng.random() < 0.75
    text = expression(rng, rng.randint(1, 3), safe)
    if rng.random() < 0.03:  # a syntax error
        position = rng.randrange(len(text) + 1)
        text = text[:position] + rng.choice([" ", "..", "*)", "b", "(", "2e"]) + text[position:]
    return text


def decimal(rng, low, high, places=2):
    return f"{rng.uniform(low, high):.{rng.randint(0, places)}f}"


def scene(rng, index):
    arguments = []
    kind = rng.random()
    if kind < 0.15:
        pass  # the default torus from another view
    elif kind < 0.3:
        arguments += ["--fx", "r", "--fy", "s", "--fz", formula(rng)]
    else:
        arguments += ["--fx", formula(rng), "--fy", formula(rng), "--fz", formula(rng)]
    if kind >= 0.15:
        low = rng.uniform(-4, 2)
        r1, r2 = f"{low:.2f}", f"{low + rng.uniform(0.5, 6):.2f}"
        low = rng.uniform(-4, 2)
        s1, s2 = f"{low:.2f}", f"{low + rng.uniform(0.5, 6):.2f}"
        if rng.random() < 0.05:
            r1, r2 = r2, r1
        arguments += ["--r1", r1, "--r2", r2, "--s1", s1, "--s2", s2]
    alpha = rng.choice([decimal(rng, -360, 720), decimal(rng, 0, 90), "90", "180", "270",
                        "360", "0" if rng.random() < 0.1 else "45"])
    beta = rng.choice([decimal(rng, -89, 89), decimal(rng, 5, 60), "-30", "90"])
    distance = rng.choice([decimal(rng, 2, 60), decimal(rng, 0.5, 5), "15", "-10"])
    arguments += ["--alpha", alpha, "--beta", beta, "--distance", distance]
    half = rng.choice([rng.uniform(0.5, 4), rng.uniform(4, 12), rng.uniform(12, 60)])
    centre_x, centre_y = rng.uniform(-half / 2, half / 2), rng.uniform(-half / 2, half / 2)
    arguments += ["--x1", f"{centre_x - half:.3f}", "--x2", f"{centre_x + half:.3f}",
                  "--y1", f"{centre_y - half:.3f}"]
    if rng.random() < 0.1:
        arguments += ["--size", rng.choice(["320x200", "200", "640x480"])]
    return f"scene {index}", arguments


def choices(rng):
    """The grid, mesh and shading, each left at its default or not: the ready grids and odd
    ones (a single step, long and narrow), every edge, none or every N-th line."""
    arguments = []
    if rng.random() < 0.7:
        grid = rng.choice(["160x40", "320x80", "640x160", "1x1", "7x300", "250x3",
                           f"{rng.randint(1, 200)}x{rng.randint(1, 60)}"])
        arguments += ["--grid", grid]
    if rng.random() < 0.6:
        arguments += ["--mesh", rng.choice(["all", "0", "1", str(rng.randint(2, 12))])]
    if rng.random() < 0.6:
        arguments += ["--shade"]
    return arguments


def added_objects(rng, arguments):
    """Up to three added objects of random kinds with random formulas, on small grids, and the
    hiding and axes: exact hiding only where the panel's grid is of modest size."""
    added = []
    for _ in range(rng.randint(1, 3)):
        kind = rng.choice(["surface", "surface", "curve", "point"])
        if kind == "surface":
            low = rng.uniform(-3, 1)
            fields = [f"fx={formula(rng)}", f"fy={formula(rng)}", f"fz={formula(rng)}",
                      f"r1={low:.2f}", f"r2={low + rng.uniform(0.5, 5):.2f}",
                      f"grid={rng.randint(1, 30)}x{rng.randint(1, 30)}",
                      f"mesh={rng.choice(['all', '0', '2'])}"]
        elif kind == "curve":
            fields = [f"fx={formula(rng)}", f"fy={formula(rng)}", f"fz={formula(rng)}",
                      f"steps={rng.randint(1, 300)}", f"width={rng.choice(['1', '2', '3.5'])}"]
        else:
            fields = [f"x={number(rng)}", f"y={formula(rng)}", f"z={number(rng)}",
                      f"size={rng.choice(['3', '6', '10'])}"]
        added += [f"--{kind}", ";".join(fields)]
    grid = arguments[arguments.index("--grid") + 1] if "--grid" in arguments else "80x20"
    sides = [int(side) for side in grid.split("x")]
    if rng.random() < 0.6 and sides[0] * sides[1] <= 20000:
        added += ["--hiding", "exact"]
    if rng.random() < 0.3:
        added += ["--axes"]
    return added


def scenes(count, seed=1):
    rng = random.Random(seed)
    table = [scene(rng, index) for index in range(count)]
    # The choices and the objects from generators of their own, so that the scenes stay those
    # of earlier lists.
    extra = random.Random(f"choices {seed}")
    for name, arguments in table:
        if extra.random() < 0.2:
            arguments += choices(extra)
    objects = random.Random(f"objects {seed}")
    for name, arguments in table:
        if objects.random() < 0.2:
            arguments += added_objects(objects, arguments)
    return table


if __name__ == "__main__":
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 10
    for name, arguments in scenes(count):
        print(name, arguments)
