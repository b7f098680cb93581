/* Code in the shape a cartridge's compiled C takes: globals reached through LUI and a low half,
 * tables of structures, calls between functions and loops with branches. Built for the VR4300 by
 * bench/compiled_refs.sh, which compares what --refs finds with the linker's relocations. */
typedef unsigned int u32;
typedef unsigned short u16;
typedef unsigned char u8;

struct Actor {
    short x, y, z;
    u16 flags;
    int health;
    void (*update)(struct Actor*);
};

struct Actor gActors[64];
int gActorCount;
u32 gFrameCounter;
u8 gInputBuffer[256];
u16 gPalette[256];
const char* const gMessages[] = {"PRESS START", "GAME OVER", "CONTINUE?", "THE END"};
static u32 sRandomState = 0x12345678;
volatile u32* const gVideoRegs = (volatile u32*)0xA4400000;
int gScore[4];
u8 gSaveData[512];

/* Steps a linear congruential generator, with the unsigned product wrapping at 2^32, and returns
   only the upper half of the state: 0 to 65535. */
u32 Random(void) {
    sRandomState = sRandomState * 1103515245u + 12345u;
    return sRandomState >> 16;
}

void ClearMemory(void* dst, u32 size) {
    u8* p = dst;
    while (size--) *p++ = 0;
}

void CopyMemory(void* dst, const void* src, u32 size) {
    u8* d = dst;
    const u8* s = src;
    while (size--) *d++ = *s++;
}

static void UpdateWalker(struct Actor* a) {
    /* The remainder is 0 to 2, so the step is -1, 0 or 1. */
    a->x += (short)(Random() % 3) - 1;
    if (a->x < 0) a->x = 0;
    a->flags |= 1;
}

static void UpdateFlyer(struct Actor* a) {
    a->y += 2;
    /* From 0, the 120th update reaches 240 and the 121st wraps y to 0 and costs one health. */
    if (a->y > 240) {
        a->y = 0;
        a->health--;
    }
}

/* Returns null once 64 slots are taken. The count never falls, so the slot of an actor out of
   health is not reused. */
struct Actor* SpawnActor(int kind, short x, short y) {
    struct Actor* a;
    if (gActorCount >= 64) return 0;
    a = &gActors[gActorCount++];
    ClearMemory(a, sizeof *a);
    a->x = x;
    a->y = y;
    a->health = 3 + kind;
    a->update = kind ? UpdateFlyer : UpdateWalker;
    return a;
}

void UpdateActors(void) {
    int i;
    for (i = 0; i < gActorCount; i++) {
        struct Actor* a = &gActors[i];
        if (a->health <= 0) continue;
        a->update(a);
        if (a->flags & 0x8000) gScore[i & 3] += 10;
    }
}

/* Multiplies the sum by 33 and adds the next byte, modulo 2^32: bytes 1, 2 give 33 + 2 = 35. Zero
   bytes alone sum to 0. */
u32 Checksum(const u8* data, u32 size) {
    u32 sum = 0, i;
    for (i = 0; i < size; i++) sum = (sum << 5) + sum + data[i];
    return sum;
}

/* Scores fill bytes 0 to 15 and the frame counter 16 to 19. The sum over the first 508 bytes goes
   in last, at 508, where LoadGame checks it before touching gScore. */
void SaveGame(void) {
    CopyMemory(gSaveData, gScore, sizeof gScore);
    CopyMemory(gSaveData + 16, &gFrameCounter, 4);
    *(u32*)(gSaveData + 508) = Checksum(gSaveData, 508);
}

int LoadGame(void) {
    if (*(u32*)(gSaveData + 508) != Checksum(gSaveData, 508)) return 0;
    CopyMemory(gScore, gSaveData, sizeof gScore);
    return 1;
}

void BuildPalette(void) {
    int i;
    /* A grey ramp of 32 levels, eight entries to a level: i = 8 gives level 1 in all three fields,
       0x0843. */
    for (i = 0; i < 256; i++) gPalette[i] = (u16)(((i >> 3) << 11) | ((i >> 3) << 6) | ((i >> 3) << 1) | 1);
}

const char* MessageFor(int state) {
    if (state < 0 || state > 3) return gMessages[0];
    return gMessages[state];
}

void ReadInput(void) {
    int i;
    /* The low three bits of i choose the register and the next two the byte: i = 13 reads register
       5 shifted by 8. */
    for (i = 0; i < 256; i++) gInputBuffer[i] = (u8)(gVideoRegs[i & 7] >> (i & 24));
}

int DrawText(const char* text, int x, int y) {
    int n = 0;
    while (*text) {
        gVideoRegs[2] = (u32)(x + n * 8) << 16 | (u32)y | (u32)(u8)*text++;
        n++;
    }
    return n;
}

void main(void) {
    int state = 0, i;
    BuildPalette();
    for (i = 0; i < 16; i++) SpawnActor(i & 1, (short)(i * 16), (short)(i * 8));
    if (!LoadGame()) ClearMemory(gScore, sizeof gScore);
    for (;;) {
        ReadInput();
        UpdateActors();
        DrawText(MessageFor(state), 32, 200);
        gFrameCounter++;
        if ((gFrameCounter & 1023) == 0) SaveGame();
        /* The mask keeps state within 0 to 3, the range MessageFor indexes. */
        if (gInputBuffer[0] & 0x80) state = (state + 1) & 3;
    }
}
