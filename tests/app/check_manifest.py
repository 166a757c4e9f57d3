#!/usr/bin/env python3
"""Checks the package manifest that make-manifest.py writes for a built setup.exe.

    check_manifest.py <deployment_contract program> <setup.exe> <manifest folder> <rules.json>

The manifest folder is the one make-manifest.py printed. Each file must follow the rules a
package repository enforces (rules.json: a schema per manifest type, written from the
format's field documentation, checked with python3-jsonschema), lie where the repository
keeps it, carry setup.exe's SHA-256 and version, the Uninstall key's name as ProductCode on
the installer and in the Apps-and-Features entry, and no DisplayVersion there while it
equals the package version.

The program prints the switches and exit codes from app/command_line.h (and the
model/exit_codes.h it includes) and the product's
name, publisher and version. Every switch the manifest gives must be one of the program's,
every exit code of the program must be in the manifest with the term deployment tools use
for it, and the Apps-and-Features entry must be the one setup.exe writes. Exit 77 (a skip)
when no YAML reader or schema validator is installed. Before any of it, every rule is shown
to catch a manifest that breaks it (a copy of the good one, changed once per rule).
"""
import copy
import glob
import hashlib
import json
import os
import re
import subprocess
import sys

try:
    import yaml
    import jsonschema
except ImportError:
    print("check_manifest: python3-yaml or python3-jsonschema is not installed (make bootstrap)")
    sys.exit(77)

# The terms deployment tools (winget's ReturnResponse) know.
RESPONSES = {
    "packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse",
    "missingDependency", "diskFull", "insufficientMemory", "invalidParameter", "noNetwork",
    "contactSupport", "rebootRequiredToFinish", "rebootRequiredForInstall", "rebootInitiated",
    "cancelledByUser", "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported",
    "custom",
}
# The term each of the program's codes must have where one term says what it means.
TERM_OF = {
    "kExitCancelled": "cancelledByUser",
    "kExitNoSpace": "diskFull",
    "kExitBadCommandLine": "invalidParameter",
    "kExitInUse": "packageInUse",
    "kExitFileInUse": "fileInUse",
    "kExitAnotherSetup": "installInProgress",
    "kExitDowngrade": "downgrade",
}
# Codes only the uninstaller ends with: setup.exe never returns them, so the installer
# manifest must not list them.
UNINSTALLER_ONLY = {"kExitNotInstalledHere"}
# Which switch each installer switch of the manifest must use.
SWITCH_OF = {
    "Silent": "/VERYSILENT",
    "SilentWithProgress": "/SILENT",
    "InstallLocation": "/DIR=",
    "Log": "/LOG=",
}

def contract(program):
    switches, codes, facts = [], {}, {}
    for line in subprocess.run([program], check=True, capture_output=True, text=True).stdout.splitlines():
        kind, _, rest = line.partition(" ")
        if kind == "switch":
            switches.append(rest)
        elif kind == "exit":
            value, name = rest.split(" ", 1)
            codes[name] = int(value)
        else:
            facts[kind] = rest
    return switches, codes, facts


def switch_names(text):
    """The switches of a command-line text: '/NAME' or '/NAME=' as the program lists them."""
    return ["/" + m.group(1).upper() + m.group(2) for m in re.finditer(r'/([A-Za-z]+)(=?)', text)]


def check(manifests, folder, switches, codes, facts, sha256, rules):
    """The failures of one manifest: `manifests` maps each ManifestType to (file name, document)."""
    failures = []
    fail = failures.append
    for kind in ("version", "installer", "defaultLocale"):
        if kind not in manifests:
            fail("no %s manifest in %s" % (kind, folder))
    if failures:
        return failures

    # The repository's own rules first.
    for kind, (name, document) in manifests.items():
        schema = dict(rules[kind])
        schema["definitions"] = rules["definitions"]
        for error in jsonschema.Draft7Validator(schema).iter_errors(document):
            fail("%s: %s: %s" % (name, "/".join(str(p) for p in error.absolute_path) or "(file)", error.message))
    identifier = manifests["version"][1].get("PackageIdentifier", "")
    publisher, _, package = str(identifier).partition(".")
    expected_folder = os.path.join("manifests", publisher[:1].lower(), publisher, package, facts["version"])
    if not os.path.normpath(folder).endswith(os.path.normpath(expected_folder)):
        fail("%s: not in the repository's layout (%s)" % (folder, expected_folder))
    expected_names = {"version": identifier + ".yaml", "installer": identifier + ".installer.yaml",
                      "defaultLocale": "%s.locale.%s.yaml" % (identifier, manifests["defaultLocale"][1].get("PackageLocale"))}
    for kind, (name, _) in manifests.items():
        if name != expected_names.get(kind):
            fail("%s: a %s manifest is named %s" % (name, kind, expected_names.get(kind)))

    for kind, (name, document) in manifests.items():
        if document.get("PackageIdentifier") != "DodazuVoze.PhoneMossel":
            fail("%s: PackageIdentifier %r" % (name, document.get("PackageIdentifier")))
        if str(document.get("PackageVersion")) != facts["version"]:
            fail("%s: PackageVersion %r, setup.exe is %s" % (name, document.get("PackageVersion"), facts["version"]))
        if str(document.get("ManifestVersion")) != "1.6.0":
            fail("%s: ManifestVersion %r" % (name, document.get("ManifestVersion")))

    name, installer = manifests["installer"]
    if installer.get("InstallerType") != "exe":
        fail("%s: InstallerType %r" % (name, installer.get("InstallerType")))
    if installer.get("Scope") != "machine":
        fail("%s: Scope %r (the entry and the files are the machine's)" % (name, installer.get("Scope")))
    if installer.get("UpgradeBehavior") != "install":
        fail("%s: UpgradeBehavior %r (an upgrade installs in place)" % (name, installer.get("UpgradeBehavior")))
    if set(installer.get("InstallModes", [])) != {"interactive", "silent", "silentWithProgress"}:
        fail("%s: InstallModes %r" % (name, installer.get("InstallModes")))

    given = installer.get("InstallerSwitches", {})
    for key, expected in SWITCH_OF.items():
        if expected not in switch_names(str(given.get(key, ""))):
            fail("%s: InstallerSwitches.%s %r lacks %s" % (name, key, given.get(key), expected))
    for key, text in given.items():
        for switch in switch_names(str(text)):
            if switch not in switches:
                fail("%s: InstallerSwitches.%s uses %s, which setup.exe does not know" % (name, key, switch))
    if "<INSTALLPATH>" not in str(given.get("InstallLocation", "")) or "<LOGPATH>" not in str(given.get("Log", "")):
        fail("%s: the location and log switches must carry <INSTALLPATH> and <LOGPATH>" % name)

    expected_codes = {}
    for entry in installer.get("ExpectedReturnCodes", []):
        code, response = entry.get("InstallerReturnCode"), entry.get("ReturnResponse")
        if code in expected_codes:
            fail("%s: return code %r listed twice" % (name, code))
        expected_codes[code] = response
        if response not in RESPONSES:
            fail("%s: return code %r has the unknown response %r" % (name, code, response))
    by_value = {value: code_name for code_name, value in codes.items()}
    for code_name, value in codes.items():
        if value == 0:
            if 0 in expected_codes:
                fail("%s: 0 (success) listed as a failure" % name)
            continue
        if code_name in UNINSTALLER_ONLY:
            if value in expected_codes:
                fail("%s: exit code %d (%s) is the uninstaller's alone" % (name, value, code_name))
            continue
        if value not in expected_codes:
            fail("%s: exit code %d (%s) is missing" % (name, value, code_name))
        elif code_name in TERM_OF and expected_codes[value] != TERM_OF[code_name]:
            fail("%s: exit code %d (%s) is %r, deployment tools call it %r"
                 % (name, value, code_name, expected_codes[value], TERM_OF[code_name]))
    for value in expected_codes:
        if value not in by_value or by_value[value] in UNINSTALLER_ONLY:
            fail("%s: return code %r is none of setup.exe's" % (name, value))
    for value in installer.get("InstallerSuccessCodes", []) or []:
        if value != 0:
            fail("%s: %r counted as success" % (name, value))

    entries = installer.get("AppsAndFeaturesEntries", [])
    if len(entries) != 1:
        fail("%s: one Apps-and-Features entry expected, not %d" % (name, len(entries)))
    else:
        entry = entries[0]
        for key, value in (("DisplayName", facts["product"]), ("Publisher", facts["publisher"]),
                           ("ProductCode", facts["product"])):
            if str(entry.get(key)) != value:
                fail("%s: AppsAndFeaturesEntries %s %r, setup.exe writes %r" % (name, key, entry.get(key), value))
        # Given only where it differs from the package version, as the repository asks.
        if "DisplayVersion" in entry and str(entry["DisplayVersion"]) in (facts["version"], str(installer.get("PackageVersion"))):
            fail("%s: AppsAndFeaturesEntries DisplayVersion %r repeats the package version"
                 % (name, entry["DisplayVersion"]))
    installers = installer.get("Installers", [])
    if not installers or any(i.get("Architecture") != "x86" for i in installers):
        fail("%s: Installers must be given, each for x86 (setup.exe is 32-bit)" % name)
    for i in installers:
        if str(i.get("InstallerSha256", "")).upper() != sha256:
            fail("%s: InstallerSha256 %r is not setup.exe's %s" % (name, i.get("InstallerSha256"), sha256))
        if i.get("ProductCode", installer.get("ProductCode")) != facts["product"]:
            fail("%s: the installer's ProductCode %r, setup.exe's Uninstall key is %r"
                 % (name, i.get("ProductCode", installer.get("ProductCode")), facts["product"]))

    name, locale = manifests["defaultLocale"]
    if locale.get("PackageName") != facts["product"] or locale.get("Publisher") != facts["publisher"]:
        fail("%s: PackageName/Publisher %r/%r" % (name, locale.get("PackageName"), locale.get("Publisher")))

    return failures


def read_manifests(folder):
    manifests = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.yaml"))):
        with open(path, encoding="utf-8") as f:
            document = yaml.safe_load(f)
        manifests[document.get("ManifestType")] = (os.path.basename(path), document)
    return manifests


# One change per rule, each of which the check must refuse: (what, manifest type, change).
def _set(key, value):
    return lambda d: d.__setitem__(key, value)


def _installer(key, value):
    return lambda d: d["Installers"][0].__setitem__(key, value)


BREAKS = [
    ("an unknown InstallerType", "installer", _set("InstallerType", "setup")),
    ("an unknown Scope", "installer", _set("Scope", "computer")),
    ("an unknown install mode", "installer", _set("InstallModes", ["interactive", "quiet"])),
    ("an unknown ReturnResponse", "installer",
     lambda d: d["ExpectedReturnCodes"][0].__setitem__("ReturnResponse", "failed")),
    ("code 0 among the expected codes", "installer",
     lambda d: d["ExpectedReturnCodes"].append({"InstallerReturnCode": 0, "ReturnResponse": "custom"})),
    ("a short SHA-256", "installer", _installer("InstallerSha256", "ABCDEF")),
    ("another file's SHA-256", "installer", _installer("InstallerSha256", "0" * 64)),
    ("no InstallerUrl", "installer", lambda d: d["Installers"][0].pop("InstallerUrl")),
    ("no ProductCode on the installer", "installer", lambda d: d["Installers"][0].pop("ProductCode", None)),
    ("DisplayVersion equal to the package version", "installer",
     lambda d: d["AppsAndFeaturesEntries"][0].__setitem__("DisplayVersion", d["PackageVersion"])),
    ("a version with a colon", "version", _set("PackageVersion", "1:0")),
    ("no DefaultLocale", "version", lambda d: d.pop("DefaultLocale")),
    ("no License", "defaultLocale", lambda d: d.pop("License")),
    ("code 10 missing", "installer",
     lambda d: d.__setitem__("ExpectedReturnCodes", [c for c in d["ExpectedReturnCodes"] if c["InstallerReturnCode"] != 10])),
    ("a switch setup.exe does not know", "installer",
     lambda d: d["InstallerSwitches"].__setitem__("SilentWithProgress", "/SILENT /SUPPRESSMSGBOXES")),
]


def main():
    program, setup, folder, rules_path = sys.argv[1:5]
    switches, codes, facts = contract(program)
    with open(rules_path, encoding="utf-8") as f:
        rules = json.load(f)
    with open(setup, "rb") as f:
        sha256 = hashlib.sha256(f.read()).hexdigest().upper()
    failures = []
    if len(switches) < 6 or len(codes) < 10:
        failures.append("the program's lists are too short: %r %r" % (switches, codes))
    manifests = read_manifests(folder)
    failures += check(manifests, folder, switches, codes, facts, sha256, rules)
    if not failures:
        for what, kind, change in BREAKS:
            broken = copy.deepcopy(manifests)
            change(broken[kind][1])
            if not check(broken, folder, switches, codes, facts, sha256, rules):
                failures.append("a manifest with %s passes the check" % what)
    return failures


failures = main()
for text in failures:
    print("check_manifest: " + text)
if failures:
    sys.exit(1)
print("check_manifest: the written manifest follows the repository's rules and matches setup.exe's "
      "switches, exit codes, entry and file; each rule refuses its broken copy (%d)" % len(BREAKS))
