#!/usr/bin/perl
# make_icon.pl <drawing> <file.ico>
#
# Draws an icon from its drawing, a few filled shapes on a 32 x 32 grid, at every size a Windows
# program's icon is shown in (16 to 64 pixels, for 96 to 192 dots per inch), and writes them as one
# .ico file of 32-bit images with alpha. Edges are smoothed by sampling each pixel 6 x 6 times.
#
# A drawing is text, one shape a line, painted in order; '#' begins a comment. Coordinates and
# lengths are grid units (fractions allowed), (0, 0) the top left corner; a colour is RRGGBB or
# RRGGBBAA (alpha FF opaque).
#
#   rect    x0 y0 x1 y1 colour            rectangle
#   round   x0 y0 x1 y1 radius colour     rectangle with rounded corners
#   ellipse cx cy rx ry colour
#   ring    cx cy r width colour          circle outline, `width` thick, centred on radius r
#   line    x0 y0 x1 y1 width colour      stroke with round ends
#   polygon colour x y x y x y ...        filled, even-odd rule
#
# Only Perl's core language is used: perl-base is on every Debian machine.
use strict;
use warnings;

my @sizes = (16, 20, 24, 32, 40, 48, 64);
my $grid = 32;
my $samples = 6;

die "usage: make_icon.pl <drawing> <file.ico>\n" unless @ARGV == 2;
my ($drawing, $output) = @ARGV;

# Each shape: [bounding box x0 y0 x1 y1, inside test (x, y), colour r g b a (0..1)].
my @shapes;
open(my $in, '<', $drawing) or die "make_icon.pl: cannot read $drawing: $!\n";
while (my $line = <$in>) {
  $line =~ s/#.*//;
  my @word = split ' ', $line;
  next unless @word;
  my $kind = shift @word;
  my $where = "$drawing line $.";
  my $colour = $kind eq 'polygon' ? shift @word : pop @word;
  die "make_icon.pl: $where: no colour\n" unless defined $colour && $colour =~ /^[0-9a-fA-F]{6}([0-9a-fA-F]{2})?$/;
  my @rgba = map { hex($_) / 255 } ($colour =~ /(..)/g);
  push @rgba, 1 if @rgba == 3;
  for (@word) { die "make_icon.pl: $where: '$_' is not a number\n" unless /^-?\d+(\.\d+)?$/ }
  my $count = {rect => 4, round => 5, ellipse => 4, ring => 4, line => 5}->{$kind};
  die "make_icon.pl: $where: unknown shape '$kind'\n" unless defined $count || $kind eq 'polygon';
  die "make_icon.pl: $where: $kind takes $count numbers and a colour\n" if defined $count && @word != $count;
  die "make_icon.pl: $where: a polygon takes at least three points\n"
    if $kind eq 'polygon' && (@word < 6 || @word % 2);
  push @shapes, [Shape($kind, @word), \@rgba];
}
close $in;
die "make_icon.pl: $drawing draws nothing\n" unless @shapes;

sub Shape {
  my ($kind, @n) = @_;
  if ($kind eq 'rect') {
    my ($x0, $y0, $x1, $y1) = @n;
    return ([$x0, $y0, $x1, $y1], sub { $_[0] >= $x0 && $_[0] < $x1 && $_[1] >= $y0 && $_[1] < $y1 });
  }
  if ($kind eq 'round') {
    my ($x0, $y0, $x1, $y1, $r) = @n;
    return ([$x0, $y0, $x1, $y1], sub {
      my ($x, $y) = @_;
      return 0 unless $x >= $x0 && $x < $x1 && $y >= $y0 && $y < $y1;
      my $dx = $x < $x0 + $r ? $x0 + $r - $x : $x > $x1 - $r ? $x - ($x1 - $r) : 0;
      my $dy = $y < $y0 + $r ? $y0 + $r - $y : $y > $y1 - $r ? $y - ($y1 - $r) : 0;
      return $dx * $dx + $dy * $dy <= $r * $r;
    });
  }
  if ($kind eq 'ellipse') {
    my ($cx, $cy, $rx, $ry) = @n;
    return ([$cx - $rx, $cy - $ry, $cx + $rx, $cy + $ry],
            sub { (($_[0] - $cx) / $rx) ** 2 + (($_[1] - $cy) / $ry) ** 2 <= 1 });
  }
  if ($kind eq 'ring') {
    my ($cx, $cy, $r, $width) = @n;
    my ($inner, $outer) = ($r - $width / 2, $r + $width / 2);
    return ([$cx - $outer, $cy - $outer, $cx + $outer, $cy + $outer], sub {
      my $d = sqrt(($_[0] - $cx) ** 2 + ($_[1] - $cy) ** 2);
      return $d >= $inner && $d <= $outer;
    });
  }
  if ($kind eq 'line') {
    my ($x0, $y0, $x1, $y1, $width) = @n;
    my $h = $width / 2;
    my ($dx, $dy) = ($x1 - $x0, $y1 - $y0);
    my $length2 = $dx * $dx + $dy * $dy || 1e-9;
    return ([Min($x0, $x1) - $h, Min($y0, $y1) - $h, Max($x0, $x1) + $h, Max($y0, $y1) + $h], sub {
      my $t = (($_[0] - $x0) * $dx + ($_[1] - $y0) * $dy) / $length2;
      $t = $t < 0 ? 0 : $t > 1 ? 1 : $t;
      return ($_[0] - $x0 - $t * $dx) ** 2 + ($_[1] - $y0 - $t * $dy) ** 2 <= $h * $h;
    });
  }
  my @x = @n[grep { $_ % 2 == 0 } 0 .. $#n];
  my @y = @n[grep { $_ % 2 == 1 } 0 .. $#n];
  return ([Min(@x), Min(@y), Max(@x), Max(@y)], sub {
    my ($x, $y) = @_;
    my $inside = 0;
    for (my $i = 0, my $j = $#x; $i <= $#x; $j = $i++) {
      next unless ($y[$i] > $y) != ($y[$j] > $y);
      $inside = !$inside if $x < ($x[$j] - $x[$i]) * ($y - $y[$i]) / ($y[$j] - $y[$i]) + $x[$i];
    }
    return $inside;
  });
}

sub Min { my $m = shift; for (@_) { $m = $_ if $_ < $m } $m }
sub Max { my $m = shift; for (@_) { $m = $_ if $_ > $m } $m }

# One size as rows of premultiplied [r, g, b, a], top row first.
sub Render {
  my ($size) = @_;
  my $unit = $grid / $size;
  my @pixels = map { [map { [0, 0, 0, 0] } 1 .. $size] } 1 .. $size;
  for my $shape (@shapes) {
    my ($box, $inside, $rgba) = @$shape;
    my ($px0, $py0) = (Max(0, int($box->[0] / $unit)), Max(0, int($box->[1] / $unit)));
    my ($px1, $py1) = (Min($size - 1, int($box->[2] / $unit)), Min($size - 1, int($box->[3] / $unit)));
    for my $py ($py0 .. $py1) {
      for my $px ($px0 .. $px1) {
        my $hits = 0;
        for my $sy (0 .. $samples - 1) {
          my $y = ($py + ($sy + 0.5) / $samples) * $unit;
          for my $sx (0 .. $samples - 1) {
            $hits++ if $inside->(($px + ($sx + 0.5) / $samples) * $unit, $y);
          }
        }
        next unless $hits;
        my $a = $rgba->[3] * $hits / ($samples * $samples);
        my $p = $pixels[$py][$px];
        $p->[$_] = $rgba->[$_] * $a + $p->[$_] * (1 - $a) for 0 .. 2;
        $p->[3] = $a + $p->[3] * (1 - $a);
      }
    }
  }
  return \@pixels;
}

# The image as an icon resource holds it: a BITMAPINFOHEADER of twice the height, the colour
# rows bottom up in BGRA with straight alpha, then the 1-bit mask (set where fully transparent).
sub IconImage {
  my ($size, $pixels) = @_;
  my $maskRow = int(($size + 31) / 32) * 4;
  my $colour = '';
  my $mask = '';
  for my $row (reverse @$pixels) {
    my $bits = '';
    for my $p (@$row) {
      my $a = $p->[3];
      my @rgb = map { $a > 0 ? $_ / $a : 0 } @$p[0 .. 2];
      $colour .= pack('C4', map { int($_ * 255 + 0.5) } @rgb[2, 1, 0], $a);
      $bits .= int($a * 255 + 0.5) == 0 ? '1' : '0';
    }
    $mask .= pack('B*', $bits . '0' x ($maskRow * 8 - $size));
  }
  my $header = pack('V l< l< v v V V l< l< V V', 40, $size, 2 * $size, 1, 32, 0, length($colour) + length($mask), 0, 0, 0, 0);
  return $header . $colour . $mask;
}

my @images = map { IconImage($_, Render($_)) } @sizes;
my $offset = 6 + 16 * @sizes;
my $file = pack('v v v', 0, 1, scalar @sizes);
for my $i (0 .. $#sizes) {
  $file .= pack('C C C C v v V V', $sizes[$i], $sizes[$i], 0, 0, 1, 32, length $images[$i], $offset);
  $offset += length $images[$i];
}
$file .= join '', @images;
open(my $out, '>:raw', "$output.part") or die "make_icon.pl: cannot write $output: $!\n";
print $out $file;
close $out or die "make_icon.pl: cannot write $output: $!\n";
rename "$output.part", $output or die "make_icon.pl: cannot write $output: $!\n";
