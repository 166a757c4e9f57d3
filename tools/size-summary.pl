#!/usr/bin/perl
# The largest parts of a program, for `make bench-setup`: input sections of the link map
# (with link-time optimisation the installer's own code is one "ltrans" object), and the
# resources by type as `wrestool -l` lists them.
#   size-summary.pl <link map> <wrestool -l output file>
use strict;
use warnings;
my ($map, $resources) = @ARGV;
my %parts;
open(my $m, '<', $map) or die "size-summary: cannot read $map\n";
my $inMap = 0;
while (<$m>) {
    $inMap = 1 if /^Linker script and memory map/;
    next unless $inMap;
    next unless /^ (\.[\w.\$]+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$/;
    my ($section, $size, $input) = ($1, hex($2), $3);
    # Resources come from wrestool; .bss takes no file bytes; .reloc is stripped afterwards.
    next if $size == 0 || $section =~ /^\.(debug|rsrc|bss|reloc)/;
    $section =~ s/\$.*//;
    $input =~ s{.*/}{};
    $input = 'the installer, link-time optimised' if $input =~ /ltrans/;
    $input =~ s/\(.*?s\d+\.o\)$/(imports)/;
    $parts{"$section  $input"} += $size;
}
close $m;
my %names = ('3' => 'icon', '5' => 'dialog templates', '14' => 'icon group', '16' => 'version',
             '24' => 'manifest', "'CUSTOM'" => 'payload (SZDD files)', '2' => 'bitmaps',
             '6' => 'string tables');
open(my $r, '<', $resources) or die "size-summary: cannot read $resources\n";
while (<$r>) {
    next unless /--type=(\S+) .*size=(\d+)/;
    my $type = $names{$1} // "type $1";
    $parts{".rsrc  $type"} += $2;
}
close $r;
my @largest = sort { $parts{$b} <=> $parts{$a} } keys %parts;
splice(@largest, 12) if @largest > 12;
print "Largest parts (bytes; link map and resources):\n";
printf "%8d  %s\n", $parts{$_}, $_ for @largest;
