# The HTML producer with a Python tag handler, and the URL, entity and page helpers.
import gc
import weakref

import pytest

import vyn


def test_convert_fills_tags_from_the_handler():
    seen = []

    def on_tag(name, params):
        seen.append((name, params))
        return {"date": "7.12.2026", "who": "Zoë 😀"}.get(name)

    p = vyn.HtmlProducer("Today: <#Date format=long> by <#who>, <#unknown x> a < b", on_tag)
    page = p.convert()
    assert page == "Today: 7.12.2026 by Zoë 😀, <#unknown x> a < b"
    assert p.converted == page
    assert seen == [("date", "format=long"), ("who", ""), ("unknown", "x")]


def test_without_a_handler_the_tags_stay():
    p = vyn.HtmlProducer("<p><#a></p>")
    assert p.on_tag is None
    assert p.convert() == "<p><#a></p>"
    p.on_tag = lambda name, params: name.upper()
    assert p.convert() == "<p>A</p>"
    p.on_tag = None
    assert p.convert() == "<p><#a></p>"


def test_handler_must_return_str_or_none():
    p = vyn.HtmlProducer("<#a>", lambda name, params: 1)
    with pytest.raises(TypeError):
        p.convert()
    with pytest.raises(TypeError):
        p.on_tag = 3


class Boom(Exception):
    pass


def test_raising_handler_propagates_without_leaking():
    def run():
        p = vyn.HtmlProducer("<#a>", lambda name, params: "first")
        assert p.convert() == "first"
        payload = Boom()

        def on_tag(name, params):
            raise Boom(payload)

        p.on_tag = on_tag
        with pytest.raises(Boom) as info:
            p.convert()
        assert info.value.args[0] is payload
        assert p.converted == "first"  # the page before stays
        p.on_tag = None
        return weakref.ref(payload), weakref.ref(on_tag), p

    payload, handler, p = run()
    gc.collect()
    assert payload() is None and handler() is None
    assert p.convert() == "<#a>"


def test_template_file_in_and_page_file_out(tmp_path):
    source = tmp_path / "page.tpl"
    source.write_bytes("<h1><#title></h1>\nCaf\u00e9 \u20ac".encode("utf-8"))
    p = vyn.HtmlProducer(on_tag=lambda name, params: "Report")
    p.read_template(source)
    assert p.template == "<h1><#title></h1>\r\nCaf\u00e9 \u20ac\r\n"
    p.convert()
    target = tmp_path / "page.html"
    p.write(target)
    assert target.read_bytes() == "<h1>Report</h1>\r\nCaf\u00e9 \u20ac\r\n".encode("utf-8")


def test_file_errors_are_library_errors(tmp_path):
    p = vyn.HtmlProducer()
    with pytest.raises(vyn.InOutError):
        p.read_template(tmp_path / "missing.tpl")
    with pytest.raises(vyn.InOutError):
        p.write(tmp_path / "no such dir" / "page.html")


@pytest.mark.parametrize("call,expected", [
    (lambda: vyn.url_encode("a b/100%"), "a%20b%2F100%25"),
    (lambda: vyn.url_decode("%2541"), "A"),
    (lambda: vyn.extract_http_path("HTTP://Host/dir/page.htm"), "Host/dir/"),
    (lambda: vyn.html_entity("\u00e9"), "&eacute;"),
    (lambda: vyn.html_entity_to_text("&#x1F600;"), "😀"),
    (lambda: vyn.resolve_html_entities("&amp;lt; &gt;"), "&lt; >"),
    (lambda: vyn.html_escape('A & "B" <c>'), "A &amp; &quot;B&quot; &lt;c&gt;"),
    (lambda: vyn.html_foot(), "</body>\r\n</html>\r\n"),
    (lambda: vyn.extract_html_body("<html><body class=x>hi</body></html>"), "hi"),
    (lambda: vyn.html_body_to_text("<p>one</p><p>two &amp; three</p>"), "one\ntwo & three\n"),
    (lambda: vyn.html_body_to_text("a<br>b", ""), "a\r\nb"),
], ids=["url_encode", "url_decode_twice", "http_path", "entity", "entity_back", "resolve",
        "escape", "foot", "body", "body_text", "body_text_crlf"])
def test_helpers(call, expected):
    assert call() == expected


def test_head_escapes_its_texts():
    head = vyn.html_head("A & B", language="en")
    assert '<html lang="en">' in head and "<title>A &amp; B</title>" in head
    assert head.rstrip().endswith("<body>")


def test_count_words_follows_a_tag_across_lines():
    assert vyn.count_words_html("12 apples ", True) == (1, False)
    count, inside = vyn.count_words_html("one <a href=", False)
    assert (count, inside) == (1, True)
    assert vyn.count_words_html('"x">two three ', False, inside) == (2, False)


def test_line_break_must_be_one_character():
    with pytest.raises(ValueError):
        vyn.html_body_to_text("a", "\r\n")
