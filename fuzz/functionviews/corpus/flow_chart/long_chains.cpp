// Runs two long else-if chains, a switch and a deep nest of ifs, all of them testing the same x.
// Since x is passed by value and never assigned, each test gives the same answer throughout a
// call. The value of x therefore settles the whole path: zero runs down to the last else of both
// chains, while nonzero stops at their first branch.
void f(int x) {
// An else-if is an if inside the else before it, so this flat-looking chain nests one level deeper
// in the syntax with each link.
if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else if (x) {} else {}
// A nonzero x such as 5 calls a() once and skips the other links; 0 fails each test in turn and
// calls b().
if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else if (x) a(); else b();
 // There is no default, so an x other than 1 passes over the switch and goes on to the nested ifs.
 switch (x) {
// The return leaves the function, not just the switch, so x = 1 does not get to the nested ifs
// below.
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
case 1: if (x) return; a(); break;
}
// Each if is the whole body of the one around it: zero stops at the outermost test, nonzero goes
// down to the empty innermost block.
if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {if (x) {}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}
}
