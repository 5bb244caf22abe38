#!/usr/bin/env python3
"""Writes the site's service worker from its template: the cache's name from a hash of the
site's files (their names and bytes), and the list of the files it keeps.
Usage: site_cache.py SITE_FOLDER TEMPLATE OUTPUT FILE...   (the files relative to the folder)"""
import hashlib
import json
import os
import sys

site, template, output, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
digest = hashlib.sha256()
for name in files:
    with open(os.path.join(site, name), "rb") as file:
        content = file.read()
    digest.update(f"{name}\0{len(content)}\0".encode())
    digest.update(content)
with open(template, encoding="utf-8") as file:
    text = file.read()
text = text.replace("@SITE_HASH@", digest.hexdigest()[:16])
text = text.replace("@SITE_FILES@", ", ".join(json.dumps(name) for name in files))
with open(output, "w", encoding="utf-8") as file:
    file.write(text)
