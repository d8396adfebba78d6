#!/usr/bin/env python3
"""Writes data/engines.dat, the engine catalogue shipped with the program.

Run it again after changing the lists below:  scripts/make-engines-dat.py [output]
Every URL template holds "+" where the query goes; nothing before that place may contain a "+",
since the first "+" is taken as the query marker.
"""

import re
import sys
from pathlib import Path

# (engine, URL template, enabled); within a category the order here is the order of the tabs.
CATALOGUE = {
    "THE WEB": {
        "General": [
            ("Google", "https://www.google.com/search?q=+", True),
            ("Bing", "https://www.bing.com/search?q=+", True),
            ("DuckDuckGo", "https://duckduckgo.com/?q=+", True),
            ("Yahoo", "https://search.yahoo.com/search?p=+", False),
            ("Startpage", "https://www.startpage.com/do/search?query=+", False),
            ("Ecosia", "https://www.ecosia.org/search?q=+", False),
            ("Brave Search", "https://search.brave.com/search?q=+", False),
            ("Mojeek", "https://www.mojeek.com/search?q=+", False),
        ],
        "Reference": [
            ("Wikipedia", "https://en.wikipedia.org/w/index.php?search=+", True),
            ("Wiktionary", "https://en.wiktionary.org/w/index.php?search=+", True),
            ("Merriam-Webster", "https://www.merriam-webster.com/dictionary/+", False),
            ("Britannica", "https://www.britannica.com/search?query=+", False),
            ("Wikiquote", "https://en.wikiquote.org/w/index.php?search=+", False),
            ("Internet Archive", "https://archive.org/search?query=+", False),
        ],
        "News": [
            ("Google News", "https://news.google.com/search?q=+&hl=en", True),
            ("Bing News", "https://www.bing.com/news/search?q=+", False),
            ("Reuters", "https://www.reuters.com/site-search/?query=+", False),
            ("AP News", "https://apnews.com/search?q=+", False),
            ("BBC", "https://www.bbc.co.uk/search?q=+", False),
        ],
        "Images": [
            ("Google Images", "https://www.google.com/search?tbm=isch&q=+", True),
            ("Bing Images", "https://www.bing.com/images/search?q=+", False),
            ("DuckDuckGo Images", "https://duckduckgo.com/?q=+&iax=images&ia=images", False),
            ("Flickr", "https://www.flickr.com/search/?text=+", False),
            ("Wikimedia Commons", "https://commons.wikimedia.org/w/index.php?search=+", False),
            ("Openverse", "https://openverse.org/search/?q=+", False),
        ],
        "Video": [
            ("YouTube", "https://www.youtube.com/results?search_query=+", True),
            ("Vimeo", "https://vimeo.com/search?q=+", False),
            ("Dailymotion", "https://www.dailymotion.com/search/+", False),
            ("Bing Videos", "https://www.bing.com/videos/search?q=+", False),
        ],
        "Code": [
            ("GitHub", "https://github.com/search?q=+&type=repositories", True),
            ("GitLab", "https://gitlab.com/search?search=+", False),
            ("Stack Overflow", "https://stackoverflow.com/search?q=+", True),
            ("Codeberg", "https://codeberg.org/explore/repos?q=+", False),
        ],
        "Maps": [
            ("Google Maps", "https://www.google.com/maps/search/+", False),
            ("OpenStreetMap", "https://www.openstreetmap.org/search?query=+", True),
            ("Bing Maps", "https://www.bing.com/maps?q=+", False),
        ],
        "Shopping": [
            ("Amazon", "https://www.amazon.com/s?k=+", True),
            ("eBay", "https://www.ebay.com/sch/i.html?_nkw=+", False),
            ("Etsy", "https://www.etsy.com/search?q=+", False),
            ("Google Shopping", "https://www.google.com/search?tbm=shop&q=+", False),
            ("Walmart", "https://www.walmart.com/search?q=+", False),
        ],
    },
    "DEVELOPER": {
        "Code": [
            ("GitHub", "https://github.com/search?q=+&type=code", True),
            ("Sourcegraph", "https://sourcegraph.com/search?q=+", True),
            ("grep.app", "https://grep.app/search?q=+", False),
            ("Codeberg", "https://codeberg.org/explore/repos?q=+", False),
        ],
        "Docs": [
            ("cppreference", "https://en.cppreference.com/mwiki/index.php?search=+", True),
            ("Qt Documentation", "https://duckduckgo.com/?q=site%3Adoc.qt.io%20+", True),
            ("MDN Web Docs", "https://developer.mozilla.org/en-US/search?q=+", True),
            ("Python", "https://docs.python.org/3/search.html?q=+", False),
            ("Debian man pages", "https://manpages.debian.org/jump?q=+", False),
            ("DevDocs", "https://devdocs.io/#q=+", False),
        ],
        "Packages": [
            ("PyPI", "https://pypi.org/search/?q=+", True),
            ("npm", "https://www.npmjs.com/search?q=+", True),
            ("crates.io", "https://crates.io/search?q=+", False),
            ("Debian packages", "https://packages.debian.org/search?keywords=+", True),
            ("pkg.go.dev", "https://pkg.go.dev/search?q=+", False),
            ("Maven Central", "https://central.sonatype.com/search?q=+", False),
        ],
        "Questions": [
            ("Stack Overflow", "https://stackoverflow.com/search?q=+", True),
            ("Unix & Linux", "https://unix.stackexchange.com/search?q=+", True),
            ("Server Fault", "https://serverfault.com/search?q=+", False),
            ("Hacker News", "https://hn.algolia.com/?q=+", False),
        ],
    },
    "SCIENCE": {
        "Papers": [
            ("Google Scholar", "https://scholar.google.com/scholar?q=+", True),
            ("arXiv", "https://arxiv.org/search/?query=+&searchtype=all", True),
            ("PubMed", "https://pubmed.ncbi.nlm.nih.gov/?term=+", True),
            ("Semantic Scholar", "https://www.semanticscholar.org/search?q=+", True),
        ],
        "Facts": [
            ("Wolfram Alpha", "https://www.wolframalpha.com/input?i=+", True),
            ("OEIS", "https://oeis.org/search?q=+", True),
            ("Wikidata", "https://www.wikidata.org/w/index.php?search=+", True),
        ],
    },
}

HEADER = '"Profile","Category","Engine","URL","Private","Enabled",'

# A search opens one tab per enabled engine of the profile, and there are 30 tabs; a first search
# should be quick and complete, so no profile ships with more than this many engines switched on.
MAX_ENABLED = 12

# Profile and category names are kept to plain ASCII words, for which this key gives the same
# order as the locale collation the program sorts its table by.
NAME = re.compile(r"^[A-Za-z][A-Za-z ]*$")


def collation_key(name):
    return (name.casefold(), name.swapcase())


def quoted(text):
    text = text.replace("%", "%%").replace('"', '""')
    return '"' + text + '"'


def boolean(value):
    return '"True"' if value else '"False"'


def records():
    for profile in sorted(CATALOGUE, key=collation_key):
        categories = CATALOGUE[profile]
        for category in sorted(categories, key=collation_key):
            for engine, url, enabled in categories[category]:
                yield profile, category, engine, url, enabled


def check(profile, category, engine, url):
    for name in (profile, category):
        if not NAME.match(name):
            raise SystemExit(f"name outside plain ASCII words: {name!r}")
    if not url.startswith("https://") or "+" not in url:
        raise SystemExit(f"{engine}: template without https:// or without the query place: {url}")
    if any(c in engine + url for c in "\r\n\0"):
        raise SystemExit(f"{engine}: line break or NUL in a value")


def check_enabled_counts():
    for profile, categories in CATALOGUE.items():
        enabled = sum(1 for engines in categories.values() for _, _, on in engines if on)
        if enabled > MAX_ENABLED:
            raise SystemExit(f"{profile}: {enabled} engines enabled, at most {MAX_ENABLED} may be")


def main():
    check_enabled_counts()
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data" / "engines.dat"
    lines = [HEADER]
    for profile, category, engine, url, enabled in records():
        check(profile, category, engine, url)
        lines.append(",".join([quoted(profile), quoted(category), quoted(engine), quoted(url),
                               boolean(False), boolean(enabled)]) + ",")
    if len(lines) > 1:
        lines[-1] = lines[-1][:-1]  # the last record line has no comma after its last value
    out.write_bytes("".join(line + "\r\n" for line in lines).encode("utf-8"))
    print(f"{out}: {len(lines) - 1} engines")


if __name__ == "__main__":
    main()
