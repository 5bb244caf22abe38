// The formula guide: what the inputs mean, the formula language and its traps, what each
// message means, and which side of a surface gets which colour; as rich text (a few HTML
// elements: h3, p, b, table, tr, td) for the windows' dialog and the web page alike.
#pragma once

inline constexpr char FormulaGuideTitle[] = "Formula guide";

inline constexpr char FormulaGuide[] = R"(<h3>The inputs</h3>
<p><b>x(r,s)=, y(r,s)=, z(r,s)=</b>: the surface, three formulas in the parameters r and s.
<b>r=, s=</b>: the ranges of r and s, sampled in 80 and 20 steps.
<b>Horizont. angle</b> and <b>Vertical angle</b>: where the eye stands, in degrees (azimuth
from the x axis towards the y axis, elevation above the x-y plane).
<b>Center Dist</b>: the eye's distance from the origin.
<b>Scale x =</b> and <b>y =</b>: the visible window of the picture plane; its top edge follows
from the window's proportions. Numbers in these edits take a decimal point, never a comma.</p>

<h3>The formula language</h3>
<p>Numbers (12, 0.5; a decimal comma is taken as a point; no exponent), the variables r and s
(k, n, t, x, y, z exist and are always 0), the constant pi, the operators + - * / ^, parentheses,
and the functions sin cos tan arctan arcsin arccos exp ln sqr (the square) sqrt abs fa (the
factorial), each written with its parentheses: sin(r). Letters may be typed in either case.</p>
<p><b>Traps:</b> no blanks anywhere; a minus or plus of its own stands only at the start or
right after "(", so write 2*(-3), not 2*-3; -2^2 is -4; ^ groups to the left, so 2^3^2 is 64;
sqr is the square, sqrt the square root.</p>

<h3>What the messages mean</h3>
<table>
<tr><td>Chybny vyraz</td><td>the formula cannot be read: a blank, an unknown word, a
function without parentheses, an operator without its operands, parentheses that do not
match</td></tr>
<tr><td>Chybne cislo</td><td>a number with two points in a formula, or a numeric edit that
is not a number (its text is selected)</td></tr>
<tr><td>Chybný výraz</td><td>the formula cannot be evaluated as written</td></tr>
<tr><td>Dělení nulou</td><td>division by zero (a divisor smaller than 1e-15)</td></tr>
<tr><td>Nepřípustný základ reálné mocniny</td><td>a power of a negative or zero base with an
exponent that is not whole, or of zero with a negative exponent</td></tr>
<tr><td>Nepřípustný argument logaritmu</td><td>ln of zero or a negative number</td></tr>
<tr><td>Nedefinovaný tangens</td><td>tan where the cosine is zero</td></tr>
<tr><td>Záporný argument odmocniny</td><td>sqrt of a negative number</td></tr>
<tr><td>Nepřípustný argument arcsin, arccos</td><td>arcsin or arccos of a number beyond -1
to 1</td></tr>
<tr><td>Nepřípustný argument faktoriálu</td><td>fa of a negative or not whole number</td></tr>
<tr><td>Příliš mnoho buněk: zkontrolujte meze r a s</td><td>too many cells: equal limits, or
steps too small to move r or s on</td></tr>
<tr><td>Floating point overflow.</td><td>a value beyond the range of a number (about 1.8e308);
what was painted before stays</td></tr>
<tr><td>Floating point division by zero.</td><td>equal edges of the window</td></tr>
<tr><td>Invalid floating point operation.</td><td>a point too close to the plane of the eye, or
a number out of any range</td></tr>
</table>

<h3>Which side gets which colour</h3>
<p>Each cell is painted as two triangles. A triangle that faces the eye is orange (the front
colour), one that faces away is light blue (the back colour). A triangle faces the eye when its
normal, the s-direction crossed with the r-direction of the formulas, points towards the eye;
exchanging r and s in the formulas exchanges the colours. Cells are painted from the farthest
to the nearest, so nearer ones cover farther ones.</p>
)";
