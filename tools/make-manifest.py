#!/usr/bin/env python3
"""Writes the package manifest of a built setup.exe, ready for a package repository.

    make-manifest.py <deployment_contract program> <setup.exe> <packaging folder> <output folder>

The three files of packaging/ are the sources: each gets the version setup.exe was built with
as PackageVersion; the installer file also gets the SHA-256 of setup.exe, the Uninstall key's
name as the installer's ProductCode, and loses the Apps-and-Features entry's DisplayVersion
while that equals the package version (a repository wants it only where they differ). The
files go where the repository keeps them:
<output>/manifests/<first letter of the publisher, lower case>/<publisher>/<package>/<version>/.
Prints the folder written.
"""
import hashlib
import os
import subprocess
import sys

import yaml

SCHEMA_LINE = "# yaml-language-server: $schema=https://aka.ms/winget-manifest.%s.%s.schema.json\n"


def contract(program):
    facts = {}
    for line in subprocess.run([program], check=True, capture_output=True, text=True).stdout.splitlines():
        kind, _, rest = line.partition(" ")
        if kind not in ("switch", "exit"):
            facts[kind] = rest
    return facts


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest().upper()


def main():
    program, setup, sources, output = sys.argv[1:5]
    facts = contract(program)
    version = facts["version"]
    documents = {}
    for name in sorted(os.listdir(sources)):
        if name.endswith(".yaml"):
            with open(os.path.join(sources, name), encoding="utf-8") as f:
                documents[name] = yaml.safe_load(f)

    identifier = None
    for name, document in documents.items():
        document["PackageVersion"] = version
        identifier = document["PackageIdentifier"]
        if document.get("ManifestType") != "installer":
            continue
        for installer in document.get("Installers", []):
            installer["InstallerSha256"] = sha256(setup)
            installer["ProductCode"] = facts["product"]
        for entry in document.get("AppsAndFeaturesEntries", []):
            if str(entry.get("DisplayVersion")) == version:
                del entry["DisplayVersion"]

    publisher, package = identifier.split(".", 1)
    folder = os.path.join(output, "manifests", publisher[0].lower(), publisher, package, version)
    os.makedirs(folder, exist_ok=True)
    for name, document in documents.items():
        kind = document["ManifestType"]
        text = SCHEMA_LINE % (kind, document["ManifestVersion"])
        text += yaml.safe_dump(document, sort_keys=False, allow_unicode=True, default_flow_style=False)
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    print(folder)


main()
