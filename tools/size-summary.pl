#!/usr/bin/perl
# Where the bytes of setup.exe go, for `make bench-setup`:
#   size-summary.pl <setup.exe> <its link map> [<link map of setup_sizes.exe> <source folder>]
# - the file by part: headers, each section as stored (with its padding), the resources one
#   by one, the imports;
# - the input sections of the link map: with link-time optimisation the installer's own code
#   is one object ("ltrans"), beside the runtime's pieces and the import tables;
# - with the second map (the same code linked without link-time optimisation, every function
#   and constant in a section of its own, cmake/size_report.cmake): code and constants per
#   source file, and per folder (layer).
use strict;
use warnings;
use File::Find;
my ($exe, $map, $sourcesMap, $root) = @ARGV;
die "usage: size-summary.pl setup.exe setup.map [setup_sizes.map source-folder]\n" unless $map;
my $objdump = $ENV{OBJDUMP} // 'i686-w64-mingw32-objdump';

sub run { my $out = `$_[0]`; die "size-summary: $_[0] failed\n" if $?; return $out; }

# ---- the file by part
my $headers = run("$objdump -p '$exe'");
my ($sizeOfHeaders) = $headers =~ /SizeOfHeaders\s+([0-9a-f]+)/;
$sizeOfHeaders = hex($sizeOfHeaders);
my (%sectionBytes, @sections);
my $total = -s $exe;
for (split /\n/, run("$objdump -h '$exe'")) {
    next unless /^\s*\d+\s+(\S+)\s+([0-9a-f]+)\s+[0-9a-f]+\s+[0-9a-f]+\s+([0-9a-f]+)/;
    my ($name, $size, $offset) = ($1, hex($2), hex($3));
    push @sections, [$name, $size, $offset];
}
# A section's bytes in the file run to the next one's start (or the end of the file).
my @stored = sort { $a->[2] <=> $b->[2] } grep { $_->[2] != 0 } @sections;
my @resources;
for (split /\n/, run("wrestool -l '$exe'")) {
    next unless /--type=(\S+) --name=(\S+) .*size=(\d+)/;
    push @resources, [$1, $2, $3];
}
my %types = ('3' => 'icon', '5' => 'dialog template', '14' => 'icon group', '16' => 'version',
             '24' => 'manifest', "'CUSTOM'" => 'payload (SZDD)', '2' => 'bitmap',
             '6' => 'string table');
my $payload = 0;
$payload += $_->[2] for grep { $_->[0] eq "'CUSTOM'" } @resources;
printf "The file by part (bytes; %d in all, %d without the payload):\n", $total, $total - $payload;
printf "%8d  headers (DOS stub, PE header, %d section entries; padded to 512)\n", $sizeOfHeaders,
    scalar @sections;
for my $i (0 .. $#stored) {
    my ($name, $size, $offset) = @{$stored[$i]};
    my $end = $i < $#stored ? $stored[$i + 1][2] : $total;
    my $padding = $end - $offset - $size;
    my $what = { '.text' => 'code', '.rdata' => 'constants', '.edata' => 'exports',
                 '.idata' => 'imports', '.rsrc' => 'resources', '.data' => 'data' }->{$name} // '';
    printf "%8d  %-7s %s (%d, %d padding)\n", $end - $offset, $name, $what, $size, $padding;
}
my %bss = map { $_->[0] => $_->[1] } grep { $_->[2] == 0 } @sections;
printf "%8d  %-7s zero-filled at load, no bytes in the file\n", 0, $_ for sort keys %bss;

print "Resources (bytes of data, each also takes a directory entry):\n";
my %byType;
for (@resources) {
    my ($type, $name, $size) = @$_;
    my $kind = $types{$type} // "type $type";
    printf "%8d  %-16s %s\n", $size, $kind, $name;
}

print "Imports at load time (functions):\n";
my ($dll, %imports);
for (split /\n/, $headers) {
    if (/DLL Name: (\S+)/) { $dll = lc $1; $imports{$dll} = 0; next; }
    $imports{$dll}++ if $dll && /^\s+[0-9a-f]+\s+\d+\s+\S+$/;
}
printf "%8d  %s\n", $imports{$_}, $_ for sort keys %imports;
if ($root && -f "$root/app/system_imports.cpp") {
    # The libraries loaded from the system folder at start: their function names and
    # pointers live in app/system_imports.cpp's constants and zero-filled slots.
    open(my $s, '<', "$root/app/system_imports.cpp") or die;
    my ($lib, %bound, %deferred);
    while (<$s>) {
        if (/^#define DEFERRED_FUNCTIONS\(F\)(.*)/) {
            $deferred{lc($_) . '.dll'} = 1 for $1 =~ /(\w+?)_FUNCTIONS\(F\)/g;
            next;
        }
        $lib = lc($1) . '.dll' if /^#define (\w+?)_FUNCTIONS\(F\)/ && $1 ne 'ALL';
        $bound{$lib} += () = /F\(\w+, "/g if $lib;
        undef $lib if $lib && !/\\\s*$/;
    }
    close $s;
    print "Bound by app/system_imports.cpp (functions; at start, or after the first window):\n";
    printf "%8d  %s%s\n", $bound{$_}, $_, $deferred{$_} ? ' (after the first window)' : ''
        for sort keys %bound;
}

# ---- input sections of a link map: [output section, input section, size, object]
sub mapEntries {
    my ($file) = @_;
    open(my $m, '<', $file) or die "size-summary: cannot read $file\n";
    my ($inMap, $output, $pending, @entries) = (0, '');
    while (<$m>) {
        $inMap = 1 if /^Linker script and memory map/;
        next unless $inMap;
        if (/^(\.\w+)\s/) { $output = $1; next; }
        if (/^ (\.\S+)\s*$/) { $pending = $1; next; }
        my ($section, $size, $input);
        if (/^ (\.\S+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$/) {
            ($section, $size, $input) = ($1, hex($2), $3);
        } elsif ($pending && /^\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$/) {
            ($section, $size, $input) = ($pending, hex($1), $2);
        }
        undef $pending;
        next unless defined $section && $size;
        push @entries, [$output, $section, $size, $input];
    }
    close $m;
    return @entries;
}

# Sections that take no bytes in the file, or that strip removes after the link.
sub stored { my ($output, $section) = @_; return $output !~ /^\.(bss|reloc|eh_frame|debug|rsrc)/; }

my %parts;
for (mapEntries($map)) {
    my ($output, $section, $size, $input) = @$_;
    next unless stored($output, $section);
    $section =~ s/\$.*//;
    $input =~ s{.*/}{};
    $input = 'the installer, link-time optimised' if $input =~ /ltrans/;
    $input =~ s/\(.*?s\d+\.o\)$/(imports)/;
    $parts{"$output  $input"} += $size;
}
my @largest = sort { $parts{$b} <=> $parts{$a} } keys %parts;
splice(@largest, 12) if @largest > 12;
print "Largest parts of the link (bytes; link map of setup.exe):\n";
printf "%8d  %s\n", $parts{$_}, $_ for @largest;
exit 0 unless $sourcesMap;

# ---- per source, from the link without link-time optimisation
my %where;    # file name of an object -> its source path
find(sub { $where{"$_.obj"} = $File::Find::name =~ s{^\Q$root\E/}{}r if /\.(cpp|c)$/ },
     map { "$root/$_" } grep { -d "$root/$_" } qw(app wizard windows actions model support registry payload));
$where{'catalogue_texts.cpp.obj'} = 'model/catalogue_texts (packed texts, generated)';
my (%code, %constants, %folderCode, %folderConstants);
my ($allCode, $allConstants, $zeroFilled) = (0, 0, 0);
for (mapEntries($sourcesMap)) {
    my ($output, $section, $size, $input) = @$_;
    next unless stored($output, $section);
    # Sections of their own put the zero-filled variables into .data; setup.exe has no
    # initialised writable data, and its .bss takes no bytes in the file.
    if ($output eq '.data') { $zeroFilled += $size; next; }
    my $object = $input =~ /\(([^()]+)\)$/ ? $1 : ($input =~ s{.*/}{}r);
    my $part;
    if ($where{$object}) {
        $part = $where{$object};
    } elsif ($input =~ /lib\w+\.a\(lib\w+s\d+\.o\)/ && $output eq '.text') {
        $part = 'runtime/import jumps';    # a call without dllimport goes through one
    } elsif ($input =~ /lib(gcc|stdc\+\+|mingw\w*|msvcrt\w*)\.a/ && $output ne '.idata') {
        $part = "runtime/lib$1 ($object)";
    } elsif ($output eq '.idata' || $output eq '.edata') {
        next;    # counted above with the imports and exports
    } else {
        $part = "other/$object";
    }
    my $isCode = $output eq '.text';
    ($isCode ? \%code : \%constants)->{$part} += $size;
    my $folder = $part =~ m{^([^/]+)/} ? $1 : $part;
    ($isCode ? \%folderCode : \%folderConstants)->{$folder} += $size;
    ($isCode ? $allCode : $allConstants) += $size;
}
my $ltoCode = 0;
my $ltoConstants = 0;
for (mapEntries($map)) {
    my ($output, $section, $size, $input) = @$_;
    next unless stored($output, $section) && $output =~ /^\.(text|rdata|data|ctors|dtors)$/;
    $output eq '.text' ? ($ltoCode += $size) : ($ltoConstants += $size);
}
printf "Code and constants by source (bytes; a second link without link-time optimisation, "
     . "setup_sizes.exe: %d of code and %d of constants, against %d and %d in setup.exe):\n",
    $allCode, $allConstants, $ltoCode, $ltoConstants;
my %all = map { $_ => ($code{$_} // 0) + ($constants{$_} // 0) } (keys %code, keys %constants);
printf "(and %d bytes of zero-filled variables, which take no room in the file)\n", $zeroFilled;
printf "%8s %8s %8s  %s\n", 'code', 'const', 'total', 'source';
printf "%8d %8d %8d  %s\n", $code{$_} // 0, $constants{$_} // 0, $all{$_}, $_
    for sort { $all{$b} <=> $all{$a} || $a cmp $b } keys %all;
print "By folder (layer):\n";
my %folders = map { $_ => ($folderCode{$_} // 0) + ($folderConstants{$_} // 0) }
    (keys %folderCode, keys %folderConstants);
printf "%8d %8d %8d  %s\n", $folderCode{$_} // 0, $folderConstants{$_} // 0, $folders{$_}, $_
    for sort { $folders{$b} <=> $folders{$a} } keys %folders;
