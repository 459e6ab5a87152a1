/*
 * Supplies the pages the selector oracle test serves, each with the selectors it tries there
 * besides those drawn from the page. An OraclePage holds either a path to installed documentation
 * or inline markup, plus the charset used both to serve and to parse it. OraclePages builds the
 * list anew on each call. Compare reads File, falling back to Markup when File is empty, and adds
 * Selectors and Composed to the drawn probes. The composition test looks up the "siblings and
 * lists" page by its exact Name, so renaming it breaks that test.
 */
#pragma once

#include "SelectorProbe.h"

#include <string>
#include <vector>

namespace zelmox::test {

// A page the selector test serves, and selectors it tries there beside those it draws.
struct OraclePage {
    // Printed in failure messages and the per-page agreement figures, and matched by exact text
    // when the composition test looks up its page.
    std::string Name;
    // A file of the system's documentation (installed by scripts/setup) or, when empty, Markup.
    std::string File;
    // Read only when File is empty; the documentation pages leave it as {}, an empty string.
    std::string Markup;
    // Goes into the served "text/html; charset=" header and is handed to ParsedPage, so the engine
    // and Zelmox decode the same bytes alike; the expat and libxslt pages need "iso-8859-1".
    std::string Charset;
    // Each becomes a probe of kind "written" beside the sampled ones; the documentation pages
    // leave it empty and rely on draws alone.
    std::vector<std::string> Selectors;
    // Those the engine may need composed.
    std::vector<SelectorProbe> Composed = {};
};

// Real documentation of different makes (hand-written, DocBook, generated API references) and
// pages that hold what those lack: long sibling runs, nested lists, attribute values that differ
// only in case, names that must be escaped, empty elements, templates, foreign elements and a
// document without a doctype.
inline std::vector<OraclePage> OraclePages() {
    // Order matters: Compare seeds each page's draws with 29 plus its index, so inserting a page
    // changes the seeds, and the selectors drawn, for every page after it. Composed defaults to
    // {}, so the first five entries can stop at Selectors. In the composition test, NthOfProbe's
    // two numbers are paired with the same An+B, and a final true with nth-last-child; for
    // example, (-1, 2, …, true) is paired with nth-last-child(-n+2).
    return {
        {"ninja manual", "/usr/share/doc/ninja-build/manual.html", {}, "utf-8", {}},
        {"re2 syntax", "/usr/share/doc/libre2-9/syntax.html", {}, "utf-8", {}},
        {"libxslt extensions API",
         "/usr/share/doc/libxslt1-dev/html/html/libxslt-extensions.html",
         {},
         "iso-8859-1",
         {}},
        {"expat reference",
         "/usr/share/doc/libexpat1-dev/expat.html/reference.html",
         {},
         "iso-8859-1",
         {}},
        {"siblings and lists",
         {},
         R"(<!DOCTYPE html><html lang="en-GB"><head><title>lists</title></head><body>
<ul class="menu top"><li class="a">one</li><li class="b">two
  <ul class="menu"><li class="a">2.1<ol><li>2.1.1</li><li class="b">2.1.2<ul><li>deep</li></ul></li></ol></li>
  <li class="b a">2.2</li><li>2.3</li></ul></li>
  <!-- a comment between --><li class="c">three</li>text<li class="a c">four</li>
  <li>five</li><li class="b">six</li><li>seven</li></ul>
<div id="run"><p>p1</p><span>s1</span><p class="x">p2</p><span>s2</span><em>e1</em><p>p3</p>
  <span class="x">s3</span><p>p4</p><div><p>inner</p></div><p class="x last">p5</p></div>
<section><h2>h</h2><article><p>a1</p></article><p>after</p><article><h2>h2</h2><p>a2</p>
  <p>a3</p></article></section>
<dl><dt>t1</dt><dd>d1</dd><dt>t2</dt><dd>d2</dd><dd>d3</dd></dl>
<table><tr><td>1</td><td>2</td></tr><tr><td colspan="2">3</td></tr></table>
</body></html>)",
         "utf-8",
         {"ul li",
          "ul > li",
          "li + li",
          "li ~ li",
          "ul ul li",
          "body > ul li li",
          "#run > p + span",
          "#run p ~ span.x",
          "p + p",
          "article + p",
          "h2 ~ p",
          "td:only-child",
          "tr > td:empty",
          "tbody > tr:first-child",
          "dd:last-of-type",
          "li:nth-of-type(3)",
          "li:not(.a, .b)",
          ":is(ol, ul) > li:first-child",
          ":where(section) p",
          "html:root"},
         {NthOfProbe("li", "2n+1", 2, 1, ".a", false), NthOfProbe("li", "-n+2", -1, 2, ".b", true),
          NthOfProbe("*", "odd", 2, 1, "p, span", false), HasProbe("ul", ">", "li.c"),
          HasProbe("li", " ", "ul li"), HasProbe("p", "+", "span"), HasProbe("dt", "~", "dd"),
          HasProbe("section", " ", "article > p + p"), HasProbe("div", ">", "p.x ~ div")}},
        {"attributes",
         {},
         R"(<!DOCTYPE html><html><head><title>attributes</title></head><body>
<form><input type="Text" name="q" value="A b"><input TYPE="checkbox" checked>
<input type="text" DATA-Mixed="MiXeD" data-empty=""><select><option value="">none</option>
<option selected value="x-y">x</option></select><button type="SUBMIT">go</button></form>
<table align="LEFT"><tr valign="Top"><td align="left" nowrap>c</td><td lang="EN-us">d</td></tr></table>
<a href="https://www.zelmox.example/a?b=c#d" rel="NoFollow noopener" hreflang="EN" target="_Blank">l</a>
<a href="/rel/Path.HTML" rel="next" class="  one  Two   three-four ">r</a>
<p title='say "hi"' data-x="back\slash" data-y='it&apos;s' dir="RTL" lang="fr-CA">q</p>
<p id="1st">digit</p><p id="a.b">dot</p><p id="a:b">colon</p><p id="caf&eacute;">accent</p>
<p id="-x">dash</p><p id="_u">under</p><p id="sp ace">space</p><p class="&#x1F600; ünï">emoji</p>
<p data-x="one" data-x="two" class="dup">first wins</p>
<div class="A a"><span class="B">cases</span><span class="b">cases</span></div>
<img alt="" src="x.png"><img alt="Picture" src="y.png">
</body></html>)",
         "utf-8",
         {"[type=text]",
          "[type=\"TEXT\"]",
          "input[type=checkbox]",
          "[align=left]",
          "[valign=top]",
          "[nowrap]",
          "[lang|=en]",
          "[lang|=EN]",
          "[hreflang=en]",
          "[rel~=nofollow]",
          "[rel~=NoFollow]",
          "[target=_blank]",
          "[dir=rtl]",
          "[data-mixed]",
          "[data-mixed=mixed]",
          "[data-mixed=mixed i]",
          "[data-empty]",
          "[data-empty=\"\"]",
          "[data-empty^=\"\"]",
          "[value=\"\"]",
          "[title*='\"hi']",
          "[data-x='back\\\\slash']",
          "[data-y=\"it's\"]",
          "[data-x=two]",
          "#\\31 st",
          "#a\\.b",
          "#a\\:b",
          "#caf\\e9",
          "#\\-x",
          "#-x",
          "#_u",
          "[id='sp ace']",
          ".\\1F600",
          ".ünï",
          ".Two",
          ".two",
          ".three-four",
          "[class~=Two]",
          ".A.a",
          ".B",
          ".b",
          "[alt]",
          "[alt=\"\"]",
          "img[alt=picture i]",
          "[href$=\".html\" i]",
          "[href^=https]",
          "[href*=\"?b=\"]",
          "a[href][rel]",
          "A[HREF]",
          "INPUT"},
         {CaseSensitiveProbe("[type=text s]", "[type]", "type", "=", "text"),
          CaseSensitiveProbe("[align=\"LEFT\" s]", "[align]", "align", "=", "LEFT")}},
        {"empty, template and foreign",
         {},
         R"(<!DOCTYPE html><html><head><title>empty</title><noscript><style>p{}</style></noscript></head>
<body><p></p><p><!-- only a comment --></p><p> </p><p>
</p><div><br></div><span><img></span><div><span></span></div>
<template id="t"><p class="in-template">hidden</p><div><span>deeper</span></div></template>
<noscript><p class="noscript">no scripts</p></noscript>
<script>document.write('<p class="written">by a script</p>');</script>
<svg viewBox="0 0 10 10"><circle class="dot" r="1"/><foreignObject><p class="in-svg">x</p></foreignObject><g><rect/></g></svg>
<math><mi>x</mi></math>
<ul><li></li><li>one</li><li></li></ul>
<custom-element data-state="on"><p>custom</p></custom-element><x-y></x-y>
</body></html>)",
         "utf-8",
         {":empty",
          "p:empty",
          "li:empty",
          "div:empty",
          ":not(:empty)",
          "template",
          "template p",
          "template > p",
          ".in-template",
          "#t",
          "#t + *",
          "noscript p",
          ".written",
          "circle",
          "svg circle",
          "svg > *",
          "foreignObject",
          "foreignobject",
          ".in-svg",
          "rect:only-child",
          "g:empty",
          "mi",
          "custom-element > p",
          "x-y:empty",
          "[viewBox]",
          "[viewbox]",
          "body > :last-child",
          "script + *"}},
        {"no doctype",
         {},
         R"(<html><head><title>quirks</title></head><body><p class="Mixed" id="Upper">one</p>
<p class="mixed">two</p><table><tr><td class="Cell">c</td></tr></table></body></html>)",
         "utf-8",
         {".mixed", ".Mixed", ".MIXED", "#upper", "#Upper", "[class=mixed]", "[class=Mixed]",
          "td.cell", "p.mixed + p"}},
    };
}

} // namespace zelmox::test
