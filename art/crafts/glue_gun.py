"""The hot-glue gun that the craft picture generators draw alike."""


def glue_gun_parts(s, indent="      "):
    """A hot-glue gun in its own frame: the nozzle tip at (0, 0), the barrel along +x, the handle
    below it (+y), the glue stick out of its back; drawn at scale s with 4 px and 3 px outlines."""
    w4, w3, w2 = 4 / s, 3 / s, 2.2 / s
    lines = [
        # the glue stick going in at the back: translucent, with a glint
        f'<rect x="138" y="-10" width="64" height="20" rx="9" fill="#F4FBFF" fill-opacity="0.75" stroke-width="{w3:.2f}"/>',
        f'<path d="M 150 -4 H 194" fill="none" stroke="#FFFFFF" stroke-width="{w3:.2f}" opacity="0.9"/>',
        f'<path d="M 150 4 H 192" fill="none" stroke="#BFE3F5" stroke-width="{w2:.2f}"/>',
        # the handle, slanted back, with a grip
        f'<path d="M 96 16 L 136 16 L 152 84 Q 154 96 142 96 L 124 96 Q 114 96 112 86 Z" fill="#2EC4B6" stroke-width="{w4:.2f}"/>',
        f'<path d="M 130 22 L 146 86 Q 147 91 142 91 L 136 91 Z" fill="#239E93" stroke="none"/>',
        f'<path d="M 118 50 L 138 48 M 121 62 L 141 60 M 124 74 L 144 72" fill="none" stroke="#1E7F76" stroke-width="{w3:.2f}"/>',
        # the trigger in front of the handle
        f'<path d="M 70 18 L 92 18 L 95 50 Q 95 58 87 56 Q 78 52 75 40 Z" fill="#FFD23F" stroke-width="{w3:.2f}"/>',
        # the chunky body
        f'<path d="M 36 -16 Q 38 -27 50 -27 L 132 -29 Q 152 -29 152 -12 V 10 Q 152 26 134 26 L 50 24 Q 38 24 36 14 Z" fill="#2EC4B6" stroke-width="{w4:.2f}"/>',
        f'<path d="M 40 12 L 134 16 Q 148 16 150 6 V 10 Q 150 23 134 23 L 50 21 Q 42 21 40 12 Z" fill="#239E93" stroke="none"/>',
        f'<path d="M 58 -19 H 128" fill="none" stroke="#FFFFFF" stroke-width="{5 / s:.2f}" opacity="0.45"/>',
        f'<path d="M 66 -12 V 4 M 76 -12 V 4 M 86 -12 V 4" fill="none" stroke="#1E7F76" stroke-width="{w3:.2f}"/>',
        f'<circle cx="118" cy="-4" r="7" fill="#FF5964" stroke-width="{w3:.2f}"/>',
        # the grey metal head and the nozzle
        f'<path d="M 30 -19 H 44 Q 48 -19 48 -15 V 15 Q 48 19 44 19 H 30 Q 26 19 26 15 V -15 Q 26 -19 30 -19 Z" fill="#8896A3" stroke-width="{w3:.2f}"/>',
        f'<path d="M 31 -14 V 6" fill="none" stroke="#FFFFFF" stroke-width="{w3:.2f}" opacity="0.45"/>',
        f'<path d="M 14 -10 H 26 V 10 H 14 Z" fill="#8896A3" stroke-width="{w3:.2f}"/>',
        f'<path d="M 1 -3 L 14 -8 V 8 L 1 3 Q -1 0 1 -3 Z" fill="#C9D3DC" stroke-width="{w3:.2f}"/>',
        f'<path d="M 4 -2.5 L 12 -5.5" fill="none" stroke="#FFFFFF" stroke-width="{w2:.2f}" opacity="0.7"/>',
    ]
    return "".join(f"{indent}{l}\n" for l in lines)
