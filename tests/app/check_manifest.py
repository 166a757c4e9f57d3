#!/usr/bin/env python3
"""Checks the deployment manifest in packaging/ against what setup.exe itself knows.

    check_manifest.py <deployment_contract program> <packaging folder>

The program prints the switches and exit codes from app/command_line.h (and the
model/exit_codes.h it includes) and the product's
name, publisher and version. Every switch the manifest gives must be one of the program's,
every exit code of the program must be in the manifest with the term deployment tools use
for it, and the Apps-and-Features entry must be the one setup.exe writes. Exit 77 (a skip)
when no YAML reader is installed.
"""
import glob
import os
import re
import subprocess
import sys

try:
    import yaml
except ImportError:
    print("check_manifest: python3-yaml is not installed (make bootstrap)")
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
    "kExitAnotherSetup": "installInProgress",
    "kExitDowngrade": "downgrade",
}
# Which switch each installer switch of the manifest must use.
SWITCH_OF = {
    "Silent": "/VERYSILENT",
    "SilentWithProgress": "/SILENT",
    "InstallLocation": "/DIR=",
    "Log": "/LOG=",
}

failures = []


def fail(text):
    failures.append(text)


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


def main():
    program, folder = sys.argv[1], sys.argv[2]
    switches, codes, facts = contract(program)
    if len(switches) < 6 or len(codes) < 10:
        fail("the program's lists are too short: %r %r" % (switches, codes))

    manifests = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.yaml"))):
        with open(path, encoding="utf-8") as f:
            document = yaml.safe_load(f)
        manifests[document.get("ManifestType")] = (os.path.basename(path), document)
    for kind in ("version", "installer", "defaultLocale"):
        if kind not in manifests:
            fail("no %s manifest in %s" % (kind, folder))
    if failures:
        return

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
        if value not in expected_codes:
            fail("%s: exit code %d (%s) is missing" % (name, value, code_name))
        elif code_name in TERM_OF and expected_codes[value] != TERM_OF[code_name]:
            fail("%s: exit code %d (%s) is %r, deployment tools call it %r"
                 % (name, value, code_name, expected_codes[value], TERM_OF[code_name]))
    for value in expected_codes:
        if value not in by_value:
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
                           ("DisplayVersion", facts["version"]), ("ProductCode", facts["product"])):
            if str(entry.get(key)) != value:
                fail("%s: AppsAndFeaturesEntries %s %r, setup.exe writes %r" % (name, key, entry.get(key), value))
    installers = installer.get("Installers", [])
    if not installers or any(i.get("Architecture") != "x86" for i in installers):
        fail("%s: Installers must be given, each for x86 (setup.exe is 32-bit)" % name)
    for i in installers:
        if not re.fullmatch(r"[0-9A-Fa-f]{64}", str(i.get("InstallerSha256", ""))):
            fail("%s: InstallerSha256 %r is no SHA-256" % (name, i.get("InstallerSha256")))

    name, locale = manifests["defaultLocale"]
    if locale.get("PackageName") != facts["product"] or locale.get("Publisher") != facts["publisher"]:
        fail("%s: PackageName/Publisher %r/%r" % (name, locale.get("PackageName"), locale.get("Publisher")))


main()
for text in failures:
    print("check_manifest: " + text)
if failures:
    sys.exit(1)
print("check_manifest: the manifest matches setup.exe's switches, exit codes and entry")
